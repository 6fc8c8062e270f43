<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>CAction_CallSSHApp</name>
    <message>
        <source>Соединиться по SSH</source>
        <translation>Connect over SSH</translation>
    </message>
    <message>
        <source>Запуск SSH-клиента</source>
        <translation>Start SSH client</translation>
    </message>
    <message>
        <source>Не удается запустить SSH-клиент.</source>
        <translation>Cannot start the SSH client.</translation>
    </message>
</context>
<context>
    <name>CAction_CallTelnetApp</name>
    <message>
        <source>Соединиться по Telnet</source>
        <translation>Connect over Telnet</translation>
    </message>
    <message>
        <source>Запуск Telnet-клиента</source>
        <translation>Start Telnet client</translation>
    </message>
    <message>
        <source>Не удается запустить Telnet-клиент.</source>
        <translation>Cannot start the Telnet client.</translation>
    </message>
</context>
<context>
    <name>CAction_EditSettings</name>
    <message>
        <source>Внешние приложения...</source>
        <translation>External applications...</translation>
    </message>
    <message>
        <source>Настройка внешних приложений...</source>
        <translation>External applications settings...</translation>
    </message>
</context>
<context>
    <name>Dialog_Settings</name>
    <message>
        <source>Настройки вызова внешних приложений</source>
        <translation>External applications settings</translation>
    </message>
    <message>
        <source>Telnet-клиент</source>
        <translation>Telnet client</translation>
    </message>
    <message>
        <source>Командная строка:</source>
        <translation>Command line:</translation>
    </message>
    <message>
        <source>$IPAddress - IP адрес устройства;
$Port - telnet-порт устройства.

Пример командной строки: telnet $IPAddress $Port</source>
        <translation>$IPAddress - IP address of the device;
$Port - Telnet port of the device.

Example command line: telnet $IPAddress $Port</translation>
    </message>
    <message>
        <source>SSH-клиент</source>
        <translation>SSH client</translation>
    </message>
    <message>
        <source>$IPAddress - IP адрес устройства;
$Port - SSH-порт устройства.

Пример командной строки: ssh $IPAddress -p $Port</source>
        <translation>$IPAddress - IP address of the device;
$Port - SSH port of the device.

Example command line: ssh $IPAddress -p $Port</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Следует выбрать устройство.</source>
        <translation>Select a device.</translation>
    </message>
    <message>
        <source>Следует выбрать только одно устройство.</source>
        <translation>Select only one device.</translation>
    </message>
    <message>
        <source>Следует выбрать устройство с IP-адресом.</source>
        <translation>Select a device with an IP address.</translation>
    </message>
</context>
</TS>
