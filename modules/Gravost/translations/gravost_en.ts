<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>CAddGravostAction</name>
    <message>
        <source>Добавить устройство Zelvane...</source>
        <translation>Add Zelvane device...</translation>
    </message>
    <message>
        <source>Добавить устройство производства Zelvane</source>
        <translation>Add a device made by Zelvane</translation>
    </message>
</context>
<context>
    <name>CGravostDialog</name>
    <message>
        <source>Ошибка ввода</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>Следует ввести имя устройства.</source>
        <translation>Enter the device name.</translation>
    </message>
    <message>
        <source>Неверный IP-адрес.</source>
        <translation>Invalid IP address.</translation>
    </message>
    <message>
        <source>Мультиплексор E1 ZM-410</source>
        <translation>E1 multiplexer ZM-410</translation>
    </message>
    <message>
        <source>Мультиплексор E1 ZM-420</source>
        <translation>E1 multiplexer ZM-420</translation>
    </message>
    <message>
        <source>Конвертер интерфейсов E1 ZM-2CV</source>
        <translation>E1 interface converter ZM-2CV</translation>
    </message>
    <message>
        <source>Конвертер интерфейсов E1 ZM-2CV-R</source>
        <translation>E1 interface converter ZM-2CV-R</translation>
    </message>
    <message>
        <source>Шлюз E1/Ethernet ZM-610</source>
        <translation>E1/Ethernet gateway ZM-610</translation>
    </message>
    <message>
        <source>Шлюз E1/Ethernet ZM-620</source>
        <translation>E1/Ethernet gateway ZM-620</translation>
    </message>
    <message>
        <source>Маршрутизатор доступа ZM-640</source>
        <translation>Access router ZM-640</translation>
    </message>
    <message>
        <source>Шлюз E1/Ethernet ZM-620-4</source>
        <translation>E1/Ethernet gateway ZM-620-4</translation>
    </message>
    <message>
        <source>Маршрутизатор доступа ZM-680</source>
        <translation>Access router ZM-680</translation>
    </message>
    <message>
        <source>Коммутатор Ethernet ZM-8SW</source>
        <translation>Ethernet switch ZM-8SW</translation>
    </message>
    <message>
        <source>Коммутатор Ethernet ZM-16SW</source>
        <translation>Ethernet switch ZM-16SW</translation>
    </message>
    <message>
        <source>Шлюз TDM поверх IP ZM-4TDM</source>
        <translation>TDM over IP gateway ZM-4TDM</translation>
    </message>
    <message>
        <source>Шлюз TDM поверх IP ZM-4TDM-S</source>
        <translation>TDM over IP gateway ZM-4TDM-S</translation>
    </message>
</context>
<context>
    <name>GravostDialog</name>
    <message>
        <source>Добавление устройства производства Zelvane</source>
        <translation>Add a device made by Zelvane</translation>
    </message>
    <message>
        <source>Просмотр</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Образец картинки</source>
        <translation>Sample picture</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Модель:</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>Имя:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>IP-адрес:</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>Описание:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Добавить устройство</source>
        <translation>Add device</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
