/*
 * Measures three record types by name, giving the size of each and the distance of its listed
 * fields from its start. FillRecordLayout() picks the record, makes a local object of it and
 * passes each field through a macro to Add(), which appends one offset. Everything is inline or a
 * template, so each binary measures with the record definitions it was itself compiled with.
 */
#pragma once

#include "EventTypeProperties.h"
#include "ItemParams.h"
#include "SendMailParams.h"

#include <cstddef>
#include <cstring>

// Size and field offsets of the records that cross library boundaries, computed in
// whichever binary includes this header, so the program's and a plug-in's views compare.
struct RecordLayout
{
    // Must be no smaller than the longest field list, now the 31 of ItemParams, because Add() does
    // not compare fieldCount with it. Raise it before a list outgrows it.
    enum
    {
        MaxFields = 48
    };
    // Stays 0, as does fieldCount, when the name matches none of the records.
    std::size_t size = 0;
    int fieldCount = 0;
    std::ptrdiff_t offsets[MaxFields] = {};
};

namespace RecordLayoutDetail {
// Subtracts addresses within a live object, since the standard does not promise offsetof for every
// class. Both arguments are references: a copied field would have an unrelated address. The slot
// is the next free one, so the order of calls gives the order of offsets.
template <typename Record, typename Field>
void Add(RecordLayout* layout, const Record& record, const Field& field)
{
    layout->offsets[layout->fieldCount++] =
        reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&record);
}
} // namespace RecordLayoutDetail

// Relies on locals named layout and record where it is used, and is undefined again at the end of
// the header.
#define QUAXEL_LAYOUT_FIELD(field) RecordLayoutDetail::Add(layout, record, record.field)

// Clears the result first, so a reused layout keeps no offsets from an earlier record.
inline void FillRecordLayout(const char* name, RecordLayout* layout)
{
    *layout = RecordLayout();
    // clang-format off
    if (std::strcmp(name, "ItemParams") == 0) {
        const ItemParams record;
        layout->size = sizeof record;
        // A field missing from this list is noticed only through the total size or the shift of
        // listed fields.
        QUAXEL_LAYOUT_FIELD(type); QUAXEL_LAYOUT_FIELD(name); QUAXEL_LAYOUT_FIELD(description);
        QUAXEL_LAYOUT_FIELD(isContainer); QUAXEL_LAYOUT_FIELD(reservedValue); QUAXEL_LAYOUT_FIELD(uid);
        QUAXEL_LAYOUT_FIELD(mapFile); QUAXEL_LAYOUT_FIELD(picturePath); QUAXEL_LAYOUT_FIELD(position);
        QUAXEL_LAYOUT_FIELD(address); QUAXEL_LAYOUT_FIELD(mac); QUAXEL_LAYOUT_FIELD(telnetPort);
        QUAXEL_LAYOUT_FIELD(sshPort); QUAXEL_LAYOUT_FIELD(snmpPort); QUAXEL_LAYOUT_FIELD(catchTraps);
        QUAXEL_LAYOUT_FIELD(readCommunity); QUAXEL_LAYOUT_FIELD(writeCommunity);
        QUAXEL_LAYOUT_FIELD(trapCommunity); QUAXEL_LAYOUT_FIELD(readVersion);
        QUAXEL_LAYOUT_FIELD(writeVersion); QUAXEL_LAYOUT_FIELD(contextEngineID);
        QUAXEL_LAYOUT_FIELD(contextName); QUAXEL_LAYOUT_FIELD(authProtocol);
        QUAXEL_LAYOUT_FIELD(privProtocol); QUAXEL_LAYOUT_FIELD(noAuthSecurityName);
        QUAXEL_LAYOUT_FIELD(authSecurityName); QUAXEL_LAYOUT_FIELD(authPassword);
        QUAXEL_LAYOUT_FIELD(privPassword); QUAXEL_LAYOUT_FIELD(pollType);
        QUAXEL_LAYOUT_FIELD(pollPeriod); QUAXEL_LAYOUT_FIELD(oids);
    } else if (std::strcmp(name, "EventTypeProperties") == 0) {
        // Serves only to be measured; its values are never read.
        const EventTypeProperties record{QString(), QString()};
        layout->size = sizeof record;
        QUAXEL_LAYOUT_FIELD(numericOid); QUAXEL_LAYOUT_FIELD(identifier); QUAXEL_LAYOUT_FIELD(priority);
        QUAXEL_LAYOUT_FIELD(loggingPolicy); QUAXEL_LAYOUT_FIELD(userRules);
        QUAXEL_LAYOUT_FIELD(messageTemplate); QUAXEL_LAYOUT_FIELD(identifiersToConfirm);
        QUAXEL_LAYOUT_FIELD(beep); QUAXEL_LAYOUT_FIELD(runCommandLine); QUAXEL_LAYOUT_FIELD(commandLine);
        QUAXEL_LAYOUT_FIELD(playSound); QUAXEL_LAYOUT_FIELD(soundFile); QUAXEL_LAYOUT_FIELD(sendMail);
        QUAXEL_LAYOUT_FIELD(mailingGroup); QUAXEL_LAYOUT_FIELD(reserved1); QUAXEL_LAYOUT_FIELD(reserved2);
    } else if (std::strcmp(name, "SendMailParams") == 0) {
        const SendMailParams record;
        layout->size = sizeof record;
        QUAXEL_LAYOUT_FIELD(serverAddress); QUAXEL_LAYOUT_FIELD(port);
        QUAXEL_LAYOUT_FIELD(useLoginAndPassword); QUAXEL_LAYOUT_FIELD(login);
        QUAXEL_LAYOUT_FIELD(password); QUAXEL_LAYOUT_FIELD(fromAddress); QUAXEL_LAYOUT_FIELD(toAddress);
        QUAXEL_LAYOUT_FIELD(subject); QUAXEL_LAYOUT_FIELD(body); QUAXEL_LAYOUT_FIELD(errorText);
    }
    // clang-format on
}

#undef QUAXEL_LAYOUT_FIELD
