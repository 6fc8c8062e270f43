/*
 * Delivers one composed message over SMTP with libcurl and reports the outcome as text, empty on
 * success. Send turns the parameters into a URL, envelope addresses and credentials, then blocks
 * in curl_easy_perform, which pulls the message through ReadMessage. Failure texts that quote curl
 * pass through WithoutSecrets before they reach the caller.
 */
#include "CurlMailTransfer.h"

#include "CurlExtraCa.h"
#include "MailParamsCheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtGlobal>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

struct Upload
{
    QByteArray data;
    qsizetype offset = 0;
};

// Copies the next piece and moves offset past it, so offset never exceeds data.size(). A
// 100000-byte message read through a 65536-byte buffer comes as 65536, 34464 and then 0 bytes; the
// 0 tells curl that the message is complete.
size_t ReadMessage(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = static_cast<size_t>(upload->data.size() - upload->offset);
    const size_t n = qMin(room, left);
    std::memcpy(buffer, upload->data.constData() + upload->offset, n);
    upload->offset += static_cast<qsizetype>(n);
    return n;
}

struct CurlFree
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

QString CurlMailTransfer::Send(const SendMailParams& params, const QByteArray& message)
{
    static std::once_flag initialised;
    // Concurrent first calls wait here, so no handle is created before libcurl's global setup has
    // run.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const QByteArray extraCa = qgetenv(ExtraCaVariable);
    if (!extraCa.isEmpty() && !QFileInfo(QString::fromLocal8Bit(extraCa)).isReadable())
        return QCoreApplication::translate("CurlMailTransfer", "Файл доверенных сертификатов \"%1\" недоступен.")
            .arg(QString::fromLocal8Bit(extraCa));

    // Everything curl points into is declared before the handle, which is cleaned up first.
    const bool implicitTls = params.port == 465;
    // UrlHost gives an empty host for an address it refuses, so params must have passed
    // MailParamsCheck::Problem first, as SendMail sees to.
    const QByteArray url = (implicitTls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://"))
                           + MailParamsCheck::UrlHost(params.serverAddress).toUtf8() + ':'
                           + QByteArray::number(params.port);
    // An empty sender becomes <>, the null reverse path of SMTP.
    const QByteArray from = '<' + params.fromAddress.toUtf8() + '>';
    const QByteArray to = '<' + params.toAddress.toUtf8() + '>';
    const QByteArray login = params.login.toUtf8();
    const QByteArray password = params.password.toUtf8();
    Upload upload{message};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // The list copies the address text, but the handle keeps just a pointer to the list, which
    // must therefore outlive the transfer.
    std::unique_ptr<curl_slist, CurlFree> recipients(curl_slist_append(nullptr, to.constData()));
    std::unique_ptr<CURL, CurlFree> handle(curl_easy_init());
    if (!handle || !recipients)
        return QCoreApplication::translate("CurlMailTransfer", "Не удалось подготовить отправку почты.");
    CURL* curl = handle.get();

    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    // Keeps curl from using signals for its timeouts, which would disturb a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // A login never goes out in clear text: with one, a server that offers no STARTTLS (or
    // whose offer was taken out on the way) gets nothing, not even the message.
    const bool tlsRequired = implicitTls || params.useLoginAndPassword;
    // CURLUSESSL_TRY goes on in clear text when STARTTLS is missing; CURLUSESSL_ALL fails the
    // transfer instead.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(tlsRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    CurlExtraCa::Apply(curl, extraCa);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, ResponseTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, TotalTimeoutSeconds);
    if (params.useLoginAndPassword) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);

    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK)
        return QString();
    // Off port 465, CURLUSESSL_ALL is set only with a login, so this text can speak of login and
    // password.
    if (result == CURLE_USE_SSL_FAILED && !implicitTls)
        return QCoreApplication::translate(
            "CurlMailTransfer", "Сервер не предлагает шифрование (STARTTLS), поэтому логин и пароль не отправлены и "
                                "письмо не отправлено. Включите STARTTLS на сервере, используйте порт 465 (SMTPS) "
                                "или отключите аутентификацию.");
    QString detail = QString::fromUtf8(curl_easy_strerror(result));
    const QString reported = QString::fromUtf8(errorBuffer).trimmed();
    if (!reported.isEmpty() && reported != detail)
        detail += QStringLiteral(": ") + reported;
    return WithoutSecrets(
        QCoreApplication::translate("CurlMailTransfer", "Не удалось отправить письмо: %1").arg(detail), params);
}

QString CurlMailTransfer::WithoutSecrets(QString text, const SendMailParams& params)
{
    if (!params.useLoginAndPassword)
        return text;
    const QByteArray login = params.login.toUtf8();
    const QByteArray password = params.password.toUtf8();
    // The forms AUTH puts on the wire: LOGIN sends password and login as separate base64 texts,
    // PLAIN sends both joined by NUL bytes, without or with a leading identity. Login "a" and
    // password "b" give "AGEAYg==" in the first PLAIN form.
    const QByteArray secrets[] = {
        password,
        password.toBase64(),
        login.toBase64(),
        ('\0' + login + '\0' + password).toBase64(),
        (login + '\0' + login + '\0' + password).toBase64(),
    };
    for (const QByteArray& secret : secrets) {
        // Replacing an empty text would put the mask between all characters.
        if (!secret.isEmpty())
            text.replace(QString::fromUtf8(secret), QStringLiteral("***"));
    }
    return text;
}
