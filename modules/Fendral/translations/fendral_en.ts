<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>CAction_DownloadUpdates</name>
    <message>
        <source>Обновление...</source>
        <translation>Update...</translation>
    </message>
</context>
<context>
    <name>COperation_EstablishConnection</name>
    <message>
        <source>Недостаточно памяти</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>Операция отменена</source>
        <translation>Operation cancelled</translation>
    </message>
    <message>
        <source>Не удается зарегистрироваться на сервере</source>
        <translation>Cannot log in to the server</translation>
    </message>
    <message>
        <source>Не удается соединиться с сервером</source>
        <translation>Cannot connect to the server</translation>
    </message>
    <message>
        <source>Сервер обновлений не предлагает TLS, а пароль без шифрования не передается. Включите TLS на сервере или разрешите передачу пароля без шифрования в настройках учетной записи обновлений (ключ Fendral/UpdateServerAllowClearPassword).</source>
        <translation>The update server offers no TLS, and the password is not sent unencrypted. Enable TLS on the server, or allow sending the password unencrypted in the update account&apos;s settings (key Fendral/UpdateServerAllowClearPassword).</translation>
    </message>
    <message>
        <source>Не удается установить защищенное соединение с сервером обновлений: его сертификат не подтвержден. Проверьте адрес сервера и его сертификат.</source>
        <translation>Cannot set up a secure connection to the update server: its certificate could not be confirmed. Check the server&apos;s address and its certificate.</translation>
    </message>
</context>
<context>
    <name>CUpdateDlg</name>
    <message>
        <source>Текущая версия: %1</source>
        <translation>Current version: %1</translation>
    </message>
    <message>
        <source>Операция отменена пользователем.</source>
        <translation>Operation cancelled by the user.</translation>
    </message>
    <message>
        <source>Обновление невозможно: в этой сборке программы нет ключа проверки обновлений. Попросите у разработчика программы выпускную сборку с ключом проверки обновлений.</source>
        <translation>Cannot update: this build of the program has no key to verify updates with. Ask the program&apos;s maker for a release build with the update key.</translation>
    </message>
    <message>
        <source>Хранилище секретов</source>
        <translation>Secret store</translation>
    </message>
    <message>
        <source>Недостаточно памяти</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>Установка соединения с сервером...</source>
        <translation>Connecting to the server...</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Загрузка файла &quot;%1&quot;...</source>
        <translation>Downloading file &quot;%1&quot;...</translation>
    </message>
    <message>
        <source>Загрузка файлов завершена.</source>
        <translation>Download complete.</translation>
    </message>
    <message>
        <source>Соединение с сервером установлено.</source>
        <translation>Connected to the server.</translation>
    </message>
    <message>
        <source>Нет связи с сервером.</source>
        <translation>No connection to the server.</translation>
    </message>
    <message>
        <source>Не удается получить список файлов</source>
        <translation>Cannot get the list of files</translation>
    </message>
    <message>
        <source>Список файлов получен с сервера.</source>
        <translation>List of files received from the server.</translation>
    </message>
    <message>
        <source>Обновление</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Неверный формат списка релизов на сервере.</source>
        <translation>The release list on the server has an invalid format.</translation>
    </message>
    <message>
        <source>Обновление на сервере (%1 байт) больше допустимого размера (%2 байт), загрузка не начата. Сообщите об этом администратору сервера обновлений; допустимый размер задает ключ %3 в настройках программы.</source>
        <translation>The update on the server (%1 bytes) is larger than allowed (%2 bytes); the download has not started. Tell the update server&apos;s administrator; the allowed size is set by the %3 key in the program&apos;s settings.</translation>
    </message>
    <message>
        <source>Для программы нет обновлений.</source>
        <translation>No updates are available for the program.</translation>
    </message>
    <message>
        <source>Не удается начать загрузку файла &quot;%1&quot;</source>
        <translation>Cannot start downloading file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не удается загрузить файл &quot;%1&quot;</source>
        <translation>Cannot download file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Не удается сохранить загруженный файл &quot;%1&quot;</source>
        <translation>Cannot save downloaded file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Загружен файл &quot;%1&quot;</source>
        <translation>Downloaded file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; загружается слишком медленно, загрузка прервана. Повторите попытку позже или проверьте связь с сервером.</source>
        <translation>File &quot;%1&quot; arrives too slowly; the download was stopped. Try again later or check the connection to the server.</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не прошел проверку и удален.</source>
        <translation>File &quot;%1&quot; failed its check and was deleted.</translation>
    </message>
</context>
<context>
    <name>UpdateApplication</name>
    <message>
        <source>Отсутствует файл обновления.</source>
        <translation>The update file is missing.</translation>
    </message>
    <message>
        <source>Не удается приступить к применению обновления.</source>
        <translation>Cannot start applying the update.</translation>
    </message>
    <message>
        <source>Обновление</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>UpdateFileCheck</name>
    <message>
        <source>Размер файла &quot;%1&quot; не совпадает со списком релизов.</source>
        <translation>The size of file &quot;%1&quot; does not match the release list.</translation>
    </message>
    <message>
        <source>Подпись файла &quot;%1&quot; неверна.</source>
        <translation>The signature of file &quot;%1&quot; is invalid.</translation>
    </message>
</context>
<context>
    <name>updateDlg</name>
    <message>
        <source>Обновление</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Перезапустить программу после завершения обновления</source>
        <translation>Restart the program when the update is complete</translation>
    </message>
</context>
</TS>
