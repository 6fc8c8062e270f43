<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>CChrondaModel</name>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Подтверждено</source>
        <translation>Confirmed</translation>
    </message>
    <message>
        <source>Приоритет</source>
        <translation>Priority</translation>
    </message>
    <message>
        <source>Дата и время</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Источник</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Описание</source>
        <translation>Description</translation>
    </message>
</context>
<context>
    <name>CModule</name>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Текущие события</source>
        <translation>Current events</translation>
    </message>
    <message>
        <source>История событий</source>
        <translation>Event history</translation>
    </message>
    <message>
        <source>Подтвердить</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Найти устройство</source>
        <translation>Find device</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить и очистить</source>
        <translation>Save and clear</translation>
    </message>
    <message>
        <source>Поиск устройства</source>
        <translation>Find device</translation>
    </message>
    <message>
        <source>Следует выделить одну строку лога.</source>
        <translation>Select a single row of the log.</translation>
    </message>
    <message>
        <source>Выбранной строке лога не соответствует ни одно устройство.</source>
        <translation>No device matches the selected row of the log.</translation>
    </message>
</context>
</TS>
