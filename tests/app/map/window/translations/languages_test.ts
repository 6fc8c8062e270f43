<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>Dialog_LangSelection</name>
    <message>
        <source>Язык интерфейса</source>
        <translation>Test interface language</translation>
    </message>
</context>
</TS>
