# The maker's addresses, pages and names that the program shows; placeholders by default,
# set for a release build. Each becomes a C string literal in QuaxelBuildConfig.h.
set(QUAXEL_SUPPORT_MAILTO "mailto:support@example.com?subject=Zelvane%20Quaxel" CACHE STRING
  "Mail link of the about box: the maker's support address with the mail subject")
set(QUAXEL_SITE_URL "https://www.example.com/" CACHE STRING "The maker's web site")
set(QUAXEL_SITE_TEXT "www.example.com" CACHE STRING "The web-site link's text")
set(QUAXEL_PRODUCT_PAGE_RU "https://www.example.com/ru/quaxel/" CACHE STRING
  "The product's web page for the Russian interface")
set(QUAXEL_PRODUCT_PAGE_OTHER "https://www.example.com/en/quaxel/" CACHE STRING
  "The product's web page for every other interface language")
set(QUAXEL_LEGAL_NOTICE "Copyright (C) Zelvane-group. All rights reserved." CACHE STRING
  "The maker's legal notice line")
set(QUAXEL_AUTHORS "Author One;Author Two" CACHE STRING "The authors' names, one per list entry")
set(QUAXEL_SUPPORT_CONTACTS "Support Contact" CACHE STRING "The current support contacts, one per list entry")
set(QUAXEL_REGISTRATION_ADDRESS "register@example.com" CACHE STRING
  "Recipient of the registration form's mail")

# <out> := the value of <name> as the body of a C string literal; list entries become lines.
function(quaxel_c_literal out name)
  string(REPLACE "\\" "\\\\" value "${${name}}")
  string(REPLACE "\"" "\\\"" value "${value}")
  list(JOIN value "\\n" value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

foreach(setting SUPPORT_MAILTO SITE_URL SITE_TEXT PRODUCT_PAGE_RU PRODUCT_PAGE_OTHER LEGAL_NOTICE
                AUTHORS SUPPORT_CONTACTS REGISTRATION_ADDRESS)
  quaxel_c_literal(QUAXEL_${setting}_LITERAL QUAXEL_${setting})
endforeach()
