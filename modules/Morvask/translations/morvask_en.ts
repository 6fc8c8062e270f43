<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>ApparatureDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Экспортировать как</source>
        <translation>Export as</translation>
    </message>
    <message>
        <source>Текст (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>CSV-текст (*.csv)</source>
        <translation>CSV text (*.csv)</translation>
    </message>
    <message>
        <source>Html (*.htm)</source>
        <translation>HTML (*.htm)</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CApparatureDialog</name>
    <message>
        <source>Выполняется чтение </source>
        <translation>Reading </translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Чтение данных</source>
        <translation>Reading data</translation>
    </message>
    <message>
        <source>Читаются все SNMP-переменные устройства</source>
        <translation>Reading all SNMP variables of the device</translation>
    </message>
    <message>
        <source>Выполняется запись </source>
        <translation>Writing </translation>
    </message>
    <message>
        <source>Запись данных</source>
        <translation>Writing data</translation>
    </message>
    <message>
        <source>%1 не записано: значение хранится в кодировке CP1251, в которой нет символа «%2». Замените или удалите этот символ и запишите снова.</source>
        <translation>%1 was not written: the value is kept in the CP1251 encoding, which has no character “%2”. Replace or remove that character and write again.</translation>
    </message>
    <message>
        <source>%1 не записано: значение не подходит к типу переменной. Исправьте его и запишите снова.</source>
        <translation>%1 was not written: the value does not fit the variable's type. Correct it and write again.</translation>
    </message>
    <message>
        <source>Сохранить данные как...</source>
        <translation>Save data as...</translation>
    </message>
    <message>
        <source>Экспорт данных</source>
        <translation>Data export</translation>
    </message>
    <message>
        <source>Ошибка: не удается открыть файл.</source>
        <translation>Error: cannot open the file.</translation>
    </message>
    <message>
        <source>Данные сохранены успешно.</source>
        <translation>Data saved successfully.</translation>
    </message>
    <message>
        <source>Ошибка сохранения в файл.</source>
        <translation>Error while saving to the file.</translation>
    </message>
    <message>
        <source>CSV-файлы (*.csv);;Все файлы (*.*)</source>
        <translation>CSV files (*.csv);;All files (*.*)</translation>
    </message>
    <message>
        <source>HTML-файлы (*.htm);;Все файлы (*.*)</source>
        <translation>HTML files (*.htm);;All files (*.*)</translation>
    </message>
    <message>
        <source>Текстовые файлы (*.txt);;Все файлы (*.*)</source>
        <translation>Text files (*.txt);;All files (*.*)</translation>
    </message>
    <message>
        <source>OID</source>
        <translation>OID</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>CApparatureSNMPAction</name>
    <message>
        <source>Прочитать SNMP-переменные...</source>
        <translation>Read SNMP variables...</translation>
    </message>
    <message>
        <source>Прочитать SNMP-переменные устройства</source>
        <translation>Read the SNMP variables of the device</translation>
    </message>
</context>
<context>
    <name>CApparatureSNMPMIBWalkAction</name>
    <message>
        <source>Прочитать все SNMP-переменные...</source>
        <translation>Read all SNMP variables...</translation>
    </message>
    <message>
        <source>Прочитать все SNMP-переменные устройства</source>
        <translation>Read all SNMP variables of the device</translation>
    </message>
</context>
<context>
    <name>COidBaseModel</name>
    <message>
        <source>Не обновлено последним чтением: значение прошлого чтения</source>
        <translation>Not refreshed by the last read: the value of an earlier read</translation>
    </message>
</context>
<context>
    <name>COidVectorModel</name>
    <message>
        <source>OID</source>
        <translation>OID</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>ReadOutcome</name>
    <message>
        <source>Устройство не ответило при чтении %1, чтение остановлено.</source>
        <translation>The device did not answer while %1 was read; reading stopped.</translation>
    </message>
    <message>
        <source>Агент устройства вернул ошибку при чтении %1.</source>
        <translation>The device&apos;s agent answered with an error while %1 was read.</translation>
    </message>
    <message>
        <source>Не удалось начать чтение %1: устройство уже читается в другом окне, или его параметры SNMP не подходят.</source>
        <translation>Could not start reading %1: another window is reading the device, or its SNMP parameters do not fit.</translation>
    </message>
    <message>
        <source>Чтение прервано.</source>
        <translation>Reading was cancelled.</translation>
    </message>
    <message>
        <source>Значения серым курсивом не обновлены: они остались от прошлого чтения.</source>
        <translation>Values in grey italics were not refreshed: they are left from an earlier read.</translation>
    </message>
    <message>
        <source>Проверьте связь с устройством и нажмите «Обновить».</source>
        <translation>Check the connection to the device and press Refresh.</translation>
    </message>
</context>
</TS>
