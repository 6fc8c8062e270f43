<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>AboutKorvidDlg</name>
    <message>
        <source>О программе ZelvaneKorvid</source>
        <translation>About ZelvaneKorvid</translation>
    </message>
    <message>
        <source>ZelvaneKorvid</source>
        <translation>ZelvaneKorvid</translation>
    </message>
    <message>
        <source>2008</source>
        <translation>2008</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CBrenvikAction</name>
    <message>
        <source>Запустить модуль расширения SNMPс...</source>
        <translation>Start SNMPc extension module...</translation>
    </message>
    <message>
        <source>Запустить модуль расширения SNMPс, соответствующий устройству</source>
        <translation>Start the SNMPc extension module that matches the device</translation>
    </message>
</context>
<context>
    <name>CViewAppInfo</name>
    <message>
        <source>SNMPc plugin on Zelvane Quaxel</source>
        <translation>SNMPc plug-in on Zelvane Quaxel</translation>
    </message>
    <message>
        <source>Разработка Zelvane-group</source>
        <translation>Developed by Zelvane-group</translation>
    </message>
    <message>
        <source>2008</source>
        <translation>2008</translation>
    </message>
</context>
<context>
    <name>CViewVariable</name>
    <message>
        <source>&lt;Пустая переменная&gt;</source>
        <translation>&lt;Empty variable&gt;</translation>
    </message>
</context>
<context>
    <name>Popup</name>
    <message>
        <source>Недостаточно прав</source>
        <translation>Insufficient rights</translation>
    </message>
    <message>
        <source>Команда недоступна текущему пользователю.</source>
        <translation>This command is not available to the current user.</translation>
    </message>
    <message>
        <source>Подтвердите запись</source>
        <translation>Confirm write</translation>
    </message>
    <message>
        <source>Записать </source>
        <translation>Write </translation>
    </message>
    <message>
        <source> в </source>
        <translation> to </translation>
    </message>
    <message>
        <source> ?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Ошибка записи переменной</source>
        <translation>Variable write error</translation>
    </message>
    <message>
        <source>Не удается записать </source>
        <translation>Cannot write </translation>
    </message>
    <message>
        <source>Будет реализована позже</source>
        <translation>Not implemented yet</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Ошибка (строка %1): %2</source>
        <translation>Error (line %1): %2</translation>
    </message>
</context>
<context>
    <name>SNMPcWindow</name>
    <message>
        <source>Quaxel - SNMPc</source>
        <translation>Quaxel - SNMPc</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Открыть SNMPc-плагин</source>
        <translation>Open SNMPc plug-in</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Ошибка поиска bit-файла</source>
        <translation>Bit file search error</translation>
    </message>
    <message>
        <source>Невозможно найти bit-файл</source>
        <translation>Cannot find a bit file</translation>
    </message>
    <message>
        <source>Невозможно найти bit-файл </source>
        <translation>Cannot find the bit file </translation>
    </message>
    <message>
        <source>Открыть файл SNMPc-плагина</source>
        <translation>Open SNMPc plug-in file</translation>
    </message>
    <message>
        <source>SNMPc-плагины (*.bit);;Все файлы (*.*)</source>
        <translation>SNMPc plug-ins (*.bit);;All files (*.*)</translation>
    </message>
    <message>
        <source>Ошибка bit-файла</source>
        <translation>Bit file error</translation>
    </message>
    <message>
        <source>Файл размещает больше %1 элементов и не может быть показан. Уменьшите число позиций в его группах.</source>
        <translation>The file places more than %1 items and cannot be shown. Reduce the number of positions in its groups.</translation>
    </message>
    <message>
        <source>Устройство не отвечает</source>
        <translation>Device not responding</translation>
    </message>
    <message>
        <source>Опрашиваемое устройство не отвечает. Желаете прервать работу?</source>
        <translation>The polled device is not responding. Do you want to stop?</translation>
    </message>
    <message>
        <source>нет прав на чтение файла</source>
        <translation>the file may not be read</translation>
    </message>
    <message>
        <source>файла нет в этой папке</source>
        <translation>there is no such file in this folder</translation>
    </message>
    <message>
        <source>Не удается открыть bit-файл &quot;%1&quot; в папке %2: %3.
Папку bit-файлов можно выбрать в диалоге &quot;Настройки совместимости с SNMPc...&quot;.</source>
        <translation>Cannot open the bit file &quot;%1&quot; in the folder %2: %3.
The folder of bit files is chosen in the &quot;SNMPc compatibility settings...&quot; dialog.</translation>
    </message>
</context>
<context>
    <name>ScannerInput</name>
    <message>
        <source>строка в кавычках или комментарий длиннее %1 КБ (или не закрыт знак @). Проверьте файл в этом месте: в файлах определений таких длинных строк не бывает.</source>
        <translation>a quoted string or comment longer than %1 KB (or an @ that is never closed). Check the file at this place: definition files have no strings this long.</translation>
    </message>
    <message>
        <source>строка длиннее %1 КБ. Проверьте, что выбран файл определений устройства: в них таких длинных строк не бывает.</source>
        <translation>a line longer than %1 KB. Check that a device definition file was chosen: they have no lines this long.</translation>
    </message>
    <message>
        <source>файл больше %1 МБ. Проверьте, что выбран файл определений устройства: они не бывают такими большими.</source>
        <translation>a file larger than %1 MB. Check that a device definition file was chosen: they are never this large.</translation>
    </message>
</context>
</TS>
