<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Написать разработчикам</source>
        <translation>Write to the developers</translation>
    </message>
</context>
<context>
    <name>AboutDlg</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Zelvane Quaxel v %1</source>
        <translation>Zelvane Quaxel v %1</translation>
    </message>
    <message>
        <source>Программа Zelvane Quaxel предназначена для контроля и управления сетевыми устройствами с использованием протокола SNMP.</source>
        <translation>Zelvane Quaxel monitors and manages network devices over SNMP.</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Авторы</source>
        <translation>Authors</translation>
    </message>
    <message>
        <source>Авторы:</source>
        <translation>Authors:</translation>
    </message>
    <message>
        <source>Текущая поддержка:</source>
        <translation>Current support:</translation>
    </message>
    <message>
        <source>Лицензия</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>Задействованы</source>
        <translation>Components used</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>AccountDialog</name>
    <message>
        <source>Параметры учетной записи</source>
        <translation>Account parameters</translation>
    </message>
    <message>
        <source>Имя:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Пароль повторно:</source>
        <translation>Repeat password:</translation>
    </message>
    <message>
        <source>Роль:</source>
        <translation>Role:</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Гость</source>
        <translation>Guest</translation>
    </message>
    <message>
        <source>Оператор</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Старший оператор</source>
        <translation>Senior operator</translation>
    </message>
    <message>
        <source>Администратор</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>root</source>
        <translation>root</translation>
    </message>
    <message>
        <source>Ошибка ввода</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>Допускается вводить только латинские буквы.</source>
        <translation>Only Latin letters are allowed.</translation>
    </message>
    <message>
        <source>Символы &quot;:&quot; и &quot;;&quot; вводить не допускается.</source>
        <translation>The characters &quot;:&quot; and &quot;;&quot; are not allowed.</translation>
    </message>
    <message>
        <source>Следует ввести имя учетной записи.</source>
        <translation>Enter the account name.</translation>
    </message>
    <message>
        <source>Имя учетной записи не может начинаться с пробела.</source>
        <translation>The account name cannot begin with a space.</translation>
    </message>
    <message>
        <source>Учетная запись с таким именем уже существует.</source>
        <translation>An account with this name already exists.</translation>
    </message>
    <message>
        <source>Следует ввести пароль два раза.</source>
        <translation>Enter the password twice.</translation>
    </message>
    <message>
        <source>Следует задать пароль.</source>
        <translation>Set a password.</translation>
    </message>
    <message>
        <source>Текущий пароль:</source>
        <translation>Current password:</translation>
    </message>
    <message>
        <source>Новый пароль:</source>
        <translation>New password:</translation>
    </message>
    <message>
        <source>Новый пароль повторно:</source>
        <translation>Repeat new password:</translation>
    </message>
    <message>
        <source>Текущий пароль неверен.</source>
        <translation>The current password is wrong.</translation>
    </message>
</context>
<context>
    <name>AuthoriseManageDialog</name>
    <message>
        <source>Управление учетными записями</source>
        <translation>Account management</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Роль</source>
        <translation>Role</translation>
    </message>
    <message>
        <source>Добавить...</source>
        <translation>Add...</translation>
    </message>
    <message>
        <source>Редактировать...</source>
        <translation>Edit...</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Удаление</source>
        <translation>Deletion</translation>
    </message>
    <message>
        <source>Подтверждаете удаление?</source>
        <translation>Do you confirm the deletion?</translation>
    </message>
</context>
<context>
    <name>CAuthorise</name>
    <message>
        <source>Quaxel - Предупреждение</source>
        <translation>Quaxel - Warning</translation>
    </message>
    <message>
        <source>Для полноценной работы следует создать пользователей.</source>
        <translation>Create users to work with the program in full.</translation>
    </message>
    <message>
        <source>Ошибка записи</source>
        <translation>Write error</translation>
    </message>
    <message>
        <source>Не удается записать файл учетных записей.</source>
        <translation>Cannot write the accounts file.</translation>
    </message>
</context>
<context>
    <name>CConfigModule</name>
    <message>
        <source>Новая конфигурация</source>
        <translation>New configuration</translation>
    </message>
    <message>
        <source>Открыть конфигурацию...</source>
        <translation>Open configuration...</translation>
    </message>
    <message>
        <source>Сохранить конфигурацию</source>
        <translation>Save configuration</translation>
    </message>
    <message>
        <source>Сохранить конфигурацию как...</source>
        <translation>Save configuration as...</translation>
    </message>
    <message>
        <source>Открыть конфигурацию</source>
        <translation>Open configuration</translation>
    </message>
    <message>
        <source>Конфигурации сети (*.qxc);;Все файлы (*)</source>
        <translation>Network configurations (*.qxc);;All files (*)</translation>
    </message>
    <message>
        <source>Сохранить конфигурацию как</source>
        <translation>Save configuration as</translation>
    </message>
    <message>
        <source>Конфигурация изменена</source>
        <translation>Configuration changed</translation>
    </message>
    <message>
        <source>Сохранить изменения текущей конфигурации?</source>
        <translation>Save the changes to the current configuration?</translation>
    </message>
    <message>
        <source>Загрузка конфигурации</source>
        <translation>Loading the configuration</translation>
    </message>
    <message>
        <source>Не удается загрузить конфигурацию из файла &quot;%1&quot;.
%2</source>
        <translation>Cannot load the configuration from the file &quot;%1&quot;.
%2</translation>
    </message>
    <message>
        <source>Сохранение конфигурации</source>
        <translation>Saving the configuration</translation>
    </message>
    <message>
        <source>Не удается сохранить конфигурацию в файл &quot;%1&quot;.
%2</source>
        <translation>Cannot save the configuration to the file &quot;%1&quot;.
%2</translation>
    </message>
    <message>
        <source>Загрузка MIB-файлов</source>
        <translation>Loading MIB files</translation>
    </message>
    <message>
        <source>Не удается загрузить MIB-файлы</source>
        <translation>Cannot load the MIB files</translation>
    </message>
    <message>
        <source>Хранилище секретов</source>
        <translation>Secret store</translation>
    </message>
</context>
<context>
    <name>CDialog_LangSelection</name>
    <message>
        <source>Выбор языка</source>
        <translation>Language selection</translation>
    </message>
    <message>
        <source>Язык интерфейса будет изменен при следующем запуске программы.</source>
        <translation>The interface language will change at the next start of the program.</translation>
    </message>
</context>
<context>
    <name>CDialog_Printing</name>
    <message>
        <source>Фактические параметры: %1 x %2 страниц, %3%</source>
        <translation>Actual layout: %1 x %2 pages, %3%</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
</context>
<context>
    <name>CEventPriorityPropertiesDlg</name>
    <message>
        <source>Квадрат</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>Окружность</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>Ромб</source>
        <translation>Diamond</translation>
    </message>
    <message>
        <source>Треугольник</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Перечеркнутый квадрат</source>
        <translation>Crossed square</translation>
    </message>
    <message>
        <source>Нет</source>
        <comment>no marker</comment>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>CEventTypePropertiesDlg</name>
    <message>
        <source>Системное событие</source>
        <translation>System event</translation>
    </message>
    <message>
        <source>Событие опроса</source>
        <translation>Polling event</translation>
    </message>
    <message>
        <source>Определяется пользователем</source>
        <translation>User-defined</translation>
    </message>
    <message>
        <source>Звуковой файл</source>
        <translation>Sound file</translation>
    </message>
    <message>
        <source>WAV-файлы (*.wav);; Все файлы (*.*)</source>
        <translation>WAV files (*.wav);; All files (*.*)</translation>
    </message>
    <message>
        <source>Тест</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Следует ввести командную строку.</source>
        <translation>Enter a command line.</translation>
    </message>
    <message>
        <source>Не удалось выполнить командную строку.</source>
        <translation>The command line could not be run.</translation>
    </message>
    <message>
        <source>Система не поддерживает проигрывание звуковых файлов.</source>
        <translation>The system cannot play sound files.</translation>
    </message>
    <message>
        <source>Следует ввести имя файла.</source>
        <translation>Enter a file name.</translation>
    </message>
</context>
<context>
    <name>CEventsModel</name>
    <message>
        <source>0 - Информационный</source>
        <translation>0 - Informational</translation>
    </message>
    <message>
        <source>1 - Нормальный</source>
        <translation>1 - Normal</translation>
    </message>
    <message>
        <source>2 - Предупредительный</source>
        <translation>2 - Warning</translation>
    </message>
    <message>
        <source>3 - Малозначительный</source>
        <translation>3 - Minor</translation>
    </message>
    <message>
        <source>4 - Значительный</source>
        <translation>4 - Major</translation>
    </message>
    <message>
        <source>5 - Серьезный</source>
        <translation>5 - Severe</translation>
    </message>
    <message>
        <source>6 - Критичный</source>
        <translation>6 - Critical</translation>
    </message>
    <message>
        <source>* - Неизвестный</source>
        <translation>* - Unknown</translation>
    </message>
    <message>
        <source>Без группировки</source>
        <translation>Ungrouped</translation>
    </message>
    <message>
        <source>Не отправлено писем-уведомлений из-за переполнения очереди: %1. Проверьте, что почтовый сервер доступен, и отключите отправку почты для частых событий.</source>
        <translation>Notification messages not sent because the queue was full: %1. Check that the mail server is reachable, and turn off e-mail for frequent events.</translation>
    </message>
</context>
<context>
    <name>CItemDialog</name>
    <message>
        <source>Устройство по умолчанию</source>
        <translation>Default device</translation>
    </message>
    <message>
        <source>Подсеть по умолчанию</source>
        <translation>Default subnetwork</translation>
    </message>
    <message>
        <source>Компьютер по умолчанию</source>
        <translation>Default computer</translation>
    </message>
    <message>
        <source>MIB-дерево (%1 элементов)</source>
        <translation>MIB tree (%1 items)</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Контейнер</source>
        <translation>Container</translation>
    </message>
    <message>
        <source>Не выполнять</source>
        <translation>None</translation>
    </message>
    <message>
        <source>ICMP ping</source>
        <translation>ICMP ping</translation>
    </message>
    <message>
        <source>SNMP</source>
        <translation>SNMP</translation>
    </message>
    <message>
        <source>SNMP v1</source>
        <translation>SNMP v1</translation>
    </message>
    <message>
        <source>SNMP v2c</source>
        <translation>SNMP v2c</translation>
    </message>
    <message>
        <source>SNMP v3</source>
        <translation>SNMP v3</translation>
    </message>
    <message>
        <source>MD5</source>
        <translation>MD5</translation>
    </message>
    <message>
        <source>SHA</source>
        <translation>SHA</translation>
    </message>
    <message>
        <source>DES</source>
        <translation>DES</translation>
    </message>
    <message>
        <source>3DES EDE</source>
        <translation>3DES EDE</translation>
    </message>
    <message>
        <source>IDEA</source>
        <translation>IDEA</translation>
    </message>
    <message>
        <source>AES128</source>
        <translation>AES128</translation>
    </message>
    <message>
        <source>AES192</source>
        <translation>AES192</translation>
    </message>
    <message>
        <source>AES256</source>
        <translation>AES256</translation>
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
        <source>Порт Telnet должен лежать в диапазоне от %1 до %2</source>
        <translation>The Telnet port must be between %1 and %2</translation>
    </message>
    <message>
        <source>Порт SSH должен лежать в диапазоне от %1 до %2</source>
        <translation>The SSH port must be between %1 and %2</translation>
    </message>
    <message>
        <source>Порт отправки должен лежать в диапазоне от %1 до %2</source>
        <translation>The SNMP port must be between %1 and %2</translation>
    </message>
    <message>
        <source>Следует ввести имя сообщества для чтения.</source>
        <translation>Enter the read community.</translation>
    </message>
    <message>
        <source>Следует ввести имя сообщества для записи.</source>
        <translation>Enter the write community.</translation>
    </message>
    <message>
        <source>Следует ввести имя сообщества для SNMP-ловушек.</source>
        <translation>Enter the trap community.</translation>
    </message>
    <message>
        <source>Период опроса должен лежать в диапазоне от %1 до %2 с</source>
        <translation>The polling period must be between %1 and %2 s</translation>
    </message>
    <message>
        <source>Не допускается шифрование данных без аутентификации</source>
        <translation>Data encryption requires authentication</translation>
    </message>
    <message>
        <source>Ошибка ввода</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>Загрузка файла картинки</source>
        <translation>Load picture file</translation>
    </message>
    <message>
        <source>Картинки (*.png *.xpm *.jpg *.gif *.bmp)</source>
        <translation>Pictures (*.png *.xpm *.jpg *.gif *.bmp)</translation>
    </message>
    <message>
        <source>Загрузка файла карты</source>
        <translation>Load map file</translation>
    </message>
    <message>
        <source>Образец карты</source>
        <translation>Map sample</translation>
    </message>
    <message>
        <source>Нет</source>
        <comment>no protocol</comment>
        <translation>None</translation>
    </message>
    <message>
        <source>Пароль аутентификации SNMPv3 должен содержать не менее %1 символов.</source>
        <translation>The SNMPv3 authentication password must have at least %1 characters.</translation>
    </message>
    <message>
        <source>Пароль шифрования данных SNMPv3 должен содержать не менее %1 символов.</source>
        <translation>The SNMPv3 privacy password must have at least %1 characters.</translation>
    </message>
</context>
<context>
    <name>CItemTreeModel</name>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
</context>
<context>
    <name>CItemsContainer</name>
    <message>
        <source>Сеть</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Device</translation>
    </message>
</context>
<context>
    <name>CKernel</name>
    <message>
        <source>Не удается инициализировать подсистему авторизации.</source>
        <translation>Cannot initialise the authorisation subsystem.</translation>
    </message>
    <message>
        <source>Не удается инициализировать подсистему SNMP.</source>
        <translation>Cannot initialise the SNMP subsystem.</translation>
    </message>
    <message>
        <source>Папка программы «%1» не подходит для её MIB-файлов: в её пути есть символ «:», которым libsmi разделяет папки поиска MIB-модулей. Модули, которые импортирует MIB-модуль программы, не загрузятся: не будет имён стандартных MIB и части типов событий. Перенесите программу в папку, в пути которой нет «:».</source>
        <translation>The program folder &quot;%1&quot; cannot hold its MIB files: its path contains the character &quot;:&quot;, which libsmi uses to separate the folders it searches for MIB modules. The modules that the program&apos;s MIB module imports will not load: the names of the standard MIBs and some event types will be missing. Move the program to a folder whose path has no &quot;:&quot;.</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Критично</source>
        <translation>Critical</translation>
    </message>
    <message>
        <source>Неизвестно</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Пароль пользователя root не задан, поэтому программа завершает работу. При следующем запуске она снова попросит задать этот пароль.</source>
        <translation>No password is set for the user root, so the program exits. At the next start it will ask for this password again.</translation>
    </message>
</context>
<context>
    <name>CLinkDialog</name>
    <message>
        <source>Сплошная</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>Пунктир</source>
        <translation>Dashed</translation>
    </message>
    <message>
        <source>Точки</source>
        <translation>Dotted</translation>
    </message>
    <message>
        <source>Штрих-пунктир</source>
        <translation>Dash-dot</translation>
    </message>
</context>
<context>
    <name>CMailingParamsDlg</name>
    <message>
        <source>Следует ввести имя группы.</source>
        <translation>Enter the group name.</translation>
    </message>
    <message>
        <source>Группа с таким именем уже существует. Введите другое имя.</source>
        <translation>A group with this name already exists. Enter another name.</translation>
    </message>
    <message>
        <source>Следует ввести адрес сервера.</source>
        <translation>Enter the server address.</translation>
    </message>
    <message>
        <source>Следует ввести логин.</source>
        <translation>Enter the login.</translation>
    </message>
    <message>
        <source>Следует ввести верный email-адрес.</source>
        <translation>Enter a valid e-mail address.</translation>
    </message>
    <message>
        <source>Ошибка ввода</source>
        <translation>Input error</translation>
    </message>
</context>
<context>
    <name>CMailingParamsGroupsDlg</name>
    <message>
        <source>Email-группа %1</source>
        <translation>E-mail group %1</translation>
    </message>
    <message>
        <source>Удаление группы</source>
        <translation>Deleting the group</translation>
    </message>
    <message>
        <source>На текущую группу есть ссылки. Они будут удалены, продолжить?</source>
        <translation>The current group is referred to. The references will be removed. Continue?</translation>
    </message>
</context>
<context>
    <name>CMailingTestDlg</name>
    <message>
        <source>
Тип события: %1.</source>
        <translation>
Event type: %1.</translation>
    </message>
    <message>
        <source>Тестовое письмо. Дата/время: %1.</source>
        <translation>Test message. Date/time: %1.</translation>
    </message>
    <message>
        <source>Уведомление от Quaxel.</source>
        <translation>Notification from Quaxel.</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Запрос отправлен.</source>
        <translation>The request has been sent.</translation>
    </message>
    <message>
        <source>Запрос не отправлен. Описание ошибки:

%1</source>
        <translation>The request has not been sent. Error description:

%1</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CMainWindow</name>
    <message>
        <source>Инициализация ядра: предупреждение</source>
        <translation>Kernel initialisation: warning</translation>
    </message>
    <message>
        <source>Инициализация ядра: критическая ошибка</source>
        <translation>Kernel initialisation: critical error</translation>
    </message>
    <message>
        <source>Выбор масштаба схемы</source>
        <translation>Select the map scale</translation>
    </message>
    <message>
        <source>12.5%</source>
        <translation>12.5%</translation>
    </message>
    <message>
        <source>25%</source>
        <translation>25%</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50%</translation>
    </message>
    <message>
        <source>75%</source>
        <translation>75%</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>125%</source>
        <translation>125%</translation>
    </message>
    <message>
        <source>150%</source>
        <translation>150%</translation>
    </message>
    <message>
        <source>200%</source>
        <translation>200%</translation>
    </message>
    <message>
        <source>400%</source>
        <translation>400%</translation>
    </message>
    <message>
        <source>Удаление</source>
        <translation>Deletion</translation>
    </message>
    <message>
        <source>Подтверждаете удаление?</source>
        <translation>Do you confirm the deletion?</translation>
    </message>
    <message>
        <source>Тестовое событие</source>
        <translation>Test event</translation>
    </message>
    <message>
        <source>Сетевая конфигурация</source>
        <translation>Network configuration</translation>
    </message>
    <message>
        <source>Имя: </source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>Описание: </source>
        <translation>Description: </translation>
    </message>
    <message>
        <source>IP: </source>
        <translation>IP: </translation>
    </message>
    <message>
        <source>MAC: </source>
        <translation>MAC: </translation>
    </message>
    <message>
        <source>Связан с:</source>
        <translation>Linked to:</translation>
    </message>
    <message>
        <source> (связь &apos;</source>
        <translation> (link &apos;</translation>
    </message>
    <message>
        <source>Экспорт конфигурации сети</source>
        <translation>Export network configuration</translation>
    </message>
    <message>
        <source>Текстовые файлы (*.txt);;Все файлы (*.*)</source>
        <translation>Text files (*.txt);;All files (*.*)</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл %1:
%2</source>
        <translation>Could not save the file %1:
%2</translation>
    </message>
    <message>
        <source>Данные сохранены успешно.</source>
        <translation>The data has been saved.</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Не удается открыть справку: в системе не задана программа для просмотра веб-страниц.

Справка находится в файле:
%1

Откройте его в любом браузере.</source>
        <translation>Cannot open the help: no program to show web pages is set up on this system.

The help is the file:
%1

Open it in any web browser.</translation>
    </message>
</context>
<context>
    <name>CNavigation</name>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Вернуться к предыдущей схеме</source>
        <translation>Return to the previous map</translation>
    </message>
    <message>
        <source>Вперед</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Перейти к следующей схеме</source>
        <translation>Go to the next map</translation>
    </message>
</context>
<context>
    <name>CPingAction</name>
    <message>
        <source>Проверить связь с устройством</source>
        <translation>Ping the device</translation>
    </message>
    <message>
        <source>Проверить, отвечает ли выбранное устройство на опрос</source>
        <translation>Check whether the selected device responds to polling</translation>
    </message>
</context>
<context>
    <name>CPollModule</name>
    <message>
        <source>Программе не разрешено отправлять ICMP-запросы, поэтому устройства с опросом ICMP ping не проверяются. Разрешите непривилегированные ICMP-сокеты (sysctl net.ipv4.ping_group_range) или дайте программе право CAP_NET_RAW.</source>
        <translation>The program is not allowed to send ICMP requests, so devices polled by ICMP ping are not checked. Allow unprivileged ICMP sockets (sysctl net.ipv4.ping_group_range) or give the program the CAP_NET_RAW capability.</translation>
    </message>
</context>
<context>
    <name>CPoller</name>
    <message>
        <source>Пароль аутентификации SNMPv3 короче %1 символов: задайте в параметрах устройства пароль не короче %1 символов.</source>
        <translation>The SNMPv3 authentication password is shorter than %1 characters: give the device a password of at least %1 characters in its parameters.</translation>
    </message>
    <message>
        <source>Пароль шифрования данных SNMPv3 короче %1 символов: задайте в параметрах устройства пароль не короче %1 символов.</source>
        <translation>The SNMPv3 privacy password is shorter than %1 characters: give the device a password of at least %1 characters in its parameters.</translation>
    </message>
    <message>
        <source>Сообщество для чтения не задано: задайте его в параметрах устройства. Конфигурация, скопированная с другого компьютера, загружается без сообществ и паролей.</source>
        <translation>The read community is not set: enter it in the device&apos;s parameters. A configuration copied from another computer loads without its communities and passwords.</translation>
    </message>
</context>
<context>
    <name>CSMIData</name>
    <message>
        <source>Загрузка MIB-файлов</source>
        <translation>Loading MIB files</translation>
    </message>
    <message>
        <source>%1 (из папки поиска): %2</source>
        <translation>%1 (from the search path): %2</translation>
    </message>
    <message>
        <source>Эти файлы не загружены, остальные загружены без них:</source>
        <translation>These files were not loaded; the others were loaded without them:</translation>
    </message>
    <message>
        <source>Папка программы неполна: нет программы проверки MIB-файлов. Файлы загружены без проверки, и повреждённый файл может завершить программу аварийно:</source>
        <translation>The program folder is incomplete: the MIB file checker is missing. The files were loaded without the check, and a damaged file can make the program crash:</translation>
    </message>
    <message>
        <source>Переустановите программу.</source>
        <translation>Reinstall the program.</translation>
    </message>
    <message>
        <source>Исправьте или уберите эти файлы в окне «MIB-файлы».</source>
        <translation>Fix or remove these files in the &quot;MIB files&quot; window.</translation>
    </message>
</context>
<context>
    <name>CSMIPathDialog</name>
    <message>
        <source>Загружен: модуль %1.</source>
        <translation>Loaded: module %1.</translation>
    </message>
    <message>
        <source>Модуль %1 загружен не полностью: %2</source>
        <translation>Module %1 was loaded only in part: %2</translation>
    </message>
    <message>
        <source>Не загружался повторно: %1.</source>
        <translation>Not loaded again: %1.</translation>
    </message>
    <message>
        <source>Ещё не загружался: нажмите «Применить».</source>
        <translation>Not loaded yet: press &quot;Apply&quot;.</translation>
    </message>
    <message>
        <source>Не загружен: %1</source>
        <translation>Not loaded: %1</translation>
    </message>
    <message>
        <source>Загрузка MIB-файлов</source>
        <translation>Loading MIB files</translation>
    </message>
    <message>
        <source>Не удается загрузить MIB-файлы</source>
        <translation>Cannot load the MIB files</translation>
    </message>
    <message>
        <source>Загрузка отменена: загружен прежний набор MIB-файлов. Списки в окне сохранили ваши изменения.</source>
        <translation>Loading cancelled: the previous set of MIB files is loaded. The lists in the window keep your changes.</translation>
    </message>
    <message>
        <source>Выберите папку с MIB-файлами</source>
        <translation>Select a folder with MIB files</translation>
    </message>
    <message>
        <source>Ошибка ввода</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>Папку «%1» нельзя добавить: в её пути есть символ «:», которым libsmi разделяет папки поиска MIB-модулей. Переименуйте папку или перенесите MIB-файлы в папку без этого символа.</source>
        <translation>The folder &quot;%1&quot; cannot be added: its path contains the character &quot;:&quot;, which libsmi uses to separate the folders it searches for MIB modules. Rename the folder or move the MIB files to a folder without this character.</translation>
    </message>
    <message>
        <source>MIB-файлы</source>
        <translation>MIB files</translation>
    </message>
    <message>
        <source>В папке «%1» файлов с именами не в кодировке UTF-8: %2. Программа не может их открыть, и в списках их нет. Переименуйте их, например командой
convmv -f cp1251 -t utf-8 --notest &lt;файлы&gt;</source>
        <translation>The folder &quot;%1&quot; holds %2 file(s) whose names are not in UTF-8. The program cannot open them, and they are not listed. Rename them, for example with the command
convmv -f cp1251 -t utf-8 --notest &lt;files&gt;</translation>
    </message>
    <message>
        <source>Выберите MIB-файлы для загрузки</source>
        <translation>Select the MIB files to load</translation>
    </message>
    <message>
        <source>MIB-файлы (*.mib *.smiv1 *.smiv2 *.my *.sming *.txt *-MIB);;Все файлы (*.*)</source>
        <translation>MIB files (*.mib *.smiv1 *.smiv2 *.my *.sming *.txt *-MIB);;All files (*.*)</translation>
    </message>
    <message>
        <source>Элементов в MIB-дереве: %1</source>
        <translation>Items in the MIB tree: %1</translation>
    </message>
    <message>
        <source>Не загружено файлов: %1 (отмечены значком; выберите файл, чтобы увидеть причину).</source>
        <translation>Files not loaded: %1 (marked with an icon; select a file to see why).</translation>
    </message>
    <message>
        <source>Эти файлы не добавлены, потому что их нельзя загрузить как MIB-модули:</source>
        <translation>These files were not added because they cannot be loaded as MIB modules:</translation>
    </message>
    <message>
        <source>Остальные файлы добавлены.</source>
        <translation>The other files were added.</translation>
    </message>
</context>
<context>
    <name>CSNMPSettingsDlg</name>
    <message>
        <source>Порт SNMP-ловушек должен лежать в диапазоне от %1 до %2</source>
        <translation>The trap port must be between %1 and %2</translation>
    </message>
    <message>
        <source>Число повторов должно лежать в диапазоне от %1 до %2</source>
        <translation>The number of retries must be between %1 and %2</translation>
    </message>
    <message>
        <source>Таймаут должен лежать в диапазоне от %1 до %2 мс</source>
        <translation>The timeout must be between %1 and %2 ms</translation>
    </message>
    <message>
        <source>Ошибка ввода</source>
        <translation>Input error</translation>
    </message>
</context>
<context>
    <name>CSNMPcHubnames</name>
    <message>
        <source>Идентификаторы</source>
        <translation>Identifiers</translation>
    </message>
    <message>
        <source>bit-файлы</source>
        <translation>bit files</translation>
    </message>
</context>
<context>
    <name>CSNMPcHubnamesDlg</name>
    <message>
        <source>Открыть файл hubnames.txt</source>
        <translation>Open the hubnames.txt file</translation>
    </message>
    <message>
        <source>Файл hubnames.txt (hubnames.txt);;Текстовые файлы (*.txt);;Все файлы (*.*)</source>
        <translation>hubnames.txt file (hubnames.txt);;Text files (*.txt);;All files (*.*)</translation>
    </message>
    <message>
        <source>Импорт таблицы</source>
        <translation>Import table</translation>
    </message>
    <message>
        <source>Не удается прочитать файл %1</source>
        <translation>Cannot read the file %1</translation>
    </message>
    <message>
        <source>Сохранить в файл...</source>
        <translation>Save to file...</translation>
    </message>
    <message>
        <source>Текстовый файл (*.txt);;Все файлы (*.*)</source>
        <translation>Text file (*.txt);;All files (*.*)</translation>
    </message>
    <message>
        <source>Экспорт таблицы</source>
        <translation>Export table</translation>
    </message>
    <message>
        <source>Не удается записать файл %1</source>
        <translation>Cannot write the file %1</translation>
    </message>
    <message>
        <source>Выберите папку с bit-файлами</source>
        <translation>Select the folder with bit files</translation>
    </message>
</context>
<context>
    <name>CSettingsDialog</name>
    <message>
        <source>Ошибка ввода</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>Следует ввести имя файла.</source>
        <translation>Enter a file name.</translation>
    </message>
    <message>
        <source>Файл журнала событий</source>
        <translation>Events log file</translation>
    </message>
    <message>
        <source>Все файлы (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
</context>
<context>
    <name>CSnmp</name>
    <message>
        <source>Переменная %1 не существует</source>
        <translation>Variable %1 does not exist</translation>
    </message>
    <message>
        <source>Переменная %1 доступна только для чтения</source>
        <translation>Variable %1 is read-only</translation>
    </message>
    <message>
        <source>Невозможно получить значение переменной %1</source>
        <translation>Cannot get the value of variable %1</translation>
    </message>
    <message>
        <source>Нет доступа к переменной %1</source>
        <translation>No access to variable %1</translation>
    </message>
    <message>
        <source>Обход %1 остановлен: он длится дольше %2 с. Проверьте агент устройства или обходите поддерево поменьше.</source>
        <translation>The walk of %1 was stopped: it took longer than %2 s. Check the device&apos;s agent or walk a smaller subtree.</translation>
    </message>
    <message>
        <source>Обход %1 остановлен: агент вернул OID %2, который не следует за %3. Проверьте агент устройства.</source>
        <translation>The walk of %1 was stopped: the agent returned OID %2, which does not follow %3. Check the device&apos;s agent.</translation>
    </message>
    <message>
        <source>Обход %1 остановлен после %2 значений: агент выдаёт всё новые OID внутри поддерева. Проверьте агент устройства или обходите поддерево поменьше.</source>
        <translation>The walk of %1 was stopped after %2 values: the agent keeps returning new OIDs inside the subtree. Check the device&apos;s agent or walk a smaller subtree.</translation>
    </message>
    <message>
        <source>Пароль SNMPv3 пользователя %1 короче %2 символов: задайте в параметрах устройства пароль не короче %2 символов.</source>
        <translation>The SNMPv3 password of user %1 is shorter than %2 characters: set a password of at least %2 characters in the device parameters.</translation>
    </message>
    <message>
        <source>Не удается получить ключи SNMPv3 пользователя %1 из его паролей: проверьте пароли в параметрах устройства.</source>
        <translation>Cannot derive the SNMPv3 keys of user %1 from the passwords: check the passwords in the device parameters.</translation>
    </message>
    <message>
        <source>Не удается открыть UDP-порт %1 для приема уведомлений (SNMP-ловушек).</source>
        <translation>Cannot open UDP port %1 to receive notifications (traps).</translation>
    </message>
    <message>
        <source>Порты ниже 1024 открываются только с особым правом. Выберите в настройках SNMP порт 1024 или выше либо дайте программе это право командой:
sudo setcap cap_net_bind_service+ep &quot;%1&quot;</source>
        <translation>Ports below 1024 can be opened only with a special capability. Choose port 1024 or above in the SNMP settings, or give the program this capability with the command:
sudo setcap cap_net_bind_service+ep &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Вероятно, его занимает другая программа. Освободите порт или выберите другой в настройках SNMP.</source>
        <translation>Another program is probably using it. Free the port or choose another one in the SNMP settings.</translation>
    </message>
    <message>
        <source>У устройства нет IP-адреса: запрос не отправлен. Задайте адрес в параметрах устройства.</source>
        <translation>The device has no IP address: the request was not sent. Set the address in the device parameters.</translation>
    </message>
    <message>
        <source>Адрес %1 — не адрес одного устройства (широковещательный, групповой или из блока 0.0.0.0/8): запрос не отправлен. Задайте в параметрах устройства его собственный IP-адрес.</source>
        <translation>Address %1 is not the address of one device (broadcast, multicast or in the 0.0.0.0/8 block): the request was not sent. Set the device&apos;s own IP address in the device parameters.</translation>
    </message>
    <message>
        <source>Программе не хватает файловых дескрипторов, чтобы открыть сокет SNMP. Увеличьте ограничение на число открытых файлов (ulimit -n) или закройте другие программы и окна.</source>
        <translation>The program has run out of file descriptors to open an SNMP socket. Raise the limit on open files (ulimit -n) or close other programs and windows.</translation>
    </message>
</context>
<context>
    <name>CSyslogSettingsDlg</name>
    <message>
        <source>Ошибка ввода</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>Следует ввести адрес сервера.</source>
        <translation>Enter the server address.</translation>
    </message>
    <message>
        <source>Адрес сервера следует ввести числом (IPv4 или IPv6), например 192.168.0.10: имена узлов не поддерживаются.</source>
        <translation>Enter the server address as a number (IPv4 or IPv6), such as 192.168.0.10: host names are not supported.</translation>
    </message>
</context>
<context>
    <name>CUserNotification_SendMail</name>
    <message>
        <source>Не доступна библиотека &quot;%1&quot;</source>
        <translation>The library &quot;%1&quot; is not available</translation>
    </message>
</context>
<context>
    <name>CommandLineConsent</name>
    <message>
        <source>Командные строки из файла конфигурации</source>
        <translation>Command lines from the configuration file</translation>
    </message>
    <message>
        <source>Файл «%1» содержит командные строки, которые программа будет запускать при событиях и которые вы ещё не разрешали. Каждая программа запускается без командного интерпретатора, с аргументами из последнего столбца.</source>
        <translation>The file &quot;%1&quot; contains command lines that the program will run on events and that you have not allowed yet. Each program is started without a shell, with the arguments in the last column.</translation>
    </message>
    <message>
        <source>Тип события</source>
        <translation>Event type</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Аргументы</source>
        <translation>Arguments</translation>
    </message>
    <message>
        <source>Разрешить их запуск? Если нет, у этих типов событий запуск командной строки будет выключен; его можно включить в свойствах типа события.</source>
        <translation>Allow them to run? If not, running a command line is turned off for these event types; you can turn it on again in the event type&apos;s properties.</translation>
    </message>
</context>
<context>
    <name>ConfigDocumentReader</name>
    <message>
        <source>ожидается UUID</source>
        <translation>a UUID is expected</translation>
    </message>
    <message>
        <source>масштаб должен быть больше нуля</source>
        <translation>the scale must be greater than zero</translation>
    </message>
    <message>
        <source>UID 0 принадлежит корню карты</source>
        <translation>UID 0 belongs to the map root</translation>
    </message>
    <message>
        <source>UID %1 встречается дважды</source>
        <translation>UID %1 occurs twice</translation>
    </message>
    <message>
        <source>сеть всегда является контейнером</source>
        <translation>a network is always a container</translation>
    </message>
    <message>
        <source>родительский элемент %1 не описан раньше</source>
        <translation>parent item %1 is not described before it</translation>
    </message>
    <message>
        <source>элемент %1 не является контейнером</source>
        <translation>item %1 is not a container</translation>
    </message>
    <message>
        <source>число вне допустимого диапазона</source>
        <translation>the number is out of range</translation>
    </message>
    <message>
        <source>элемент %1 не найден</source>
        <translation>item %1 not found</translation>
    </message>
    <message>
        <source>элемент %1 не является картой</source>
        <translation>item %1 is not a map</translation>
    </message>
    <message>
        <source>элемент %1 встречается дважды</source>
        <translation>item %1 occurs twice</translation>
    </message>
    <message>
        <source>пустой идентификатор</source>
        <translation>empty identifier</translation>
    </message>
    <message>
        <source>приоритет %1 встречается дважды</source>
        <translation>priority %1 occurs twice</translation>
    </message>
    <message>
        <source>группа «%1» встречается дважды</source>
        <translation>group &quot;%1&quot; occurs twice</translation>
    </message>
    <message>
        <source>счётчик UID исчерпан: новым элементам не хватит UID</source>
        <translation>the UID counter is exhausted: no UIDs are left for new items</translation>
    </message>
    <message>
        <source>%1 элементов, допускается не более %2; файл следует разделить на несколько</source>
        <translation>%1 items, at most %2 are allowed; split the file into several</translation>
    </message>
    <message>
        <source>UID %1 слишком велик: новым элементам не хватит UID</source>
        <translation>UID %1 is too large: no UIDs would be left for new items</translation>
    </message>
    <message>
        <source>вложенность карт глубже %1 уровней</source>
        <translation>maps are nested deeper than %1 levels</translation>
    </message>
    <message>
        <source>неверный IP-адрес (зона IPv6 после &quot;%&quot; может быть только именем или номером интерфейса)</source>
        <translation>invalid IP address (an IPv6 scope after &quot;%&quot; can only be an interface name or number)</translation>
    </message>
</context>
<context>
    <name>ConfigFileFormat</name>
    <message>
        <source>Файл не является документом JSON: %1 (позиция %2).</source>
        <translation>The file is not a JSON document: %1 (position %2).</translation>
    </message>
    <message>
        <source>Файл не является файлом конфигурации сети.</source>
        <translation>The file is not a network configuration file.</translation>
    </message>
    <message>
        <source>Неизвестная версия формата файла.</source>
        <translation>Unknown file format version.</translation>
    </message>
    <message>
        <source>Файл записан более новой версией программы (версия формата %1, поддерживается %2).</source>
        <translation>The file was written by a newer version of the program (format version %1, supported %2).</translation>
    </message>
    <message>
        <source>Ошибка в файле: %1.</source>
        <translation>Error in the file: %1.</translation>
    </message>
    <message>
        <source>Файл слишком велик: %1 МБ, допускается не более %2 МБ.</source>
        <translation>The file is too large: %1 MB, at most %2 MB is allowed.</translation>
    </message>
</context>
<context>
    <name>ConfigSecrets</name>
    <message>
        <source>Запись хранилища секретов повреждена.</source>
        <translation>The secret store entry is damaged.</translation>
    </message>
    <message>
        <source>без адреса</source>
        <translation>no address</translation>
    </message>
    <message>
        <source>«%1» (%2, порт %3)</source>
        <translation>&quot;%1&quot; (%2, port %3)</translation>
    </message>
    <message>
        <source>«%1» (%2)</source>
        <translation>&quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>группа рассылки «%1»</source>
        <translation>mailing group &quot;%1&quot;</translation>
    </message>
    <message>
        <source>группа рассылки «%1» (%2, порт %3, логин «%4»)</source>
        <translation>mailing group &quot;%1&quot; (%2, port %3, login &quot;%4&quot;)</translation>
    </message>
</context>
<context>
    <name>ConfigStorage</name>
    <message>
        <source>Не удается сохранить сообщества и пароли: %1</source>
        <translation>Cannot save the communities and passwords: %1</translation>
    </message>
    <message>
        <source>Не удается прочитать сообщества и пароли: %1</source>
        <translation>Cannot read the communities and passwords: %1</translation>
    </message>
    <message>
        <source>Сообщества и пароли этой конфигурации не найдены в хранилище секретов; их следует ввести заново.</source>
        <translation>The communities and passwords of this configuration are not in the secret store; enter them again.</translation>
    </message>
    <message>
        <source> и ещё %1</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source>Сообщества и пароли не применены там, где адрес, порт, сервер или логин отличается от тех, с которыми они были сохранены: %1. Проверьте адреса и введите сообщества и пароли заново.</source>
        <translation>Communities and passwords were not applied where the address, port, server or login differs from the one they were saved with: %1. Check the addresses and enter the communities and passwords again.</translation>
    </message>
    <message>
        <source>В хранилище секретов нет сообществ и паролей, с которыми были сохранены: %1. Введите их заново.</source>
        <translation>The secret store no longer has the communities and passwords saved with: %1. Enter them again.</translation>
    </message>
</context>
<context>
    <name>ConsentDialog</name>
    <message>
        <source>Разрешить</source>
        <translation>Allow</translation>
    </message>
    <message>
        <source>Не разрешать</source>
        <translation>Do not allow</translation>
    </message>
</context>
<context>
    <name>CurlMailTransfer</name>
    <message>
        <source>Файл доверенных сертификатов &quot;%1&quot; недоступен.</source>
        <translation>The trusted certificates file &quot;%1&quot; is not available.</translation>
    </message>
    <message>
        <source>Не удалось подготовить отправку почты.</source>
        <translation>Could not prepare sending the mail.</translation>
    </message>
    <message>
        <source>Не удалось отправить письмо: %1</source>
        <translation>Could not send the message: %1</translation>
    </message>
    <message>
        <source>Сервер не предлагает шифрование (STARTTLS), поэтому логин и пароль не отправлены и письмо не отправлено. Включите STARTTLS на сервере, используйте порт 465 (SMTPS) или отключите аутентификацию.</source>
        <translation>The server does not offer encryption (STARTTLS), so neither the login and password nor the message were sent. Turn on STARTTLS on the server, use port 465 (SMTPS), or turn off authentication.</translation>
    </message>
</context>
<context>
    <name>Dialog_LangSelection</name>
    <message>
        <source>Язык интерфейса</source>
        <translation>Interface language</translation>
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
    <name>Dialog_Printing</name>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Область печати</source>
        <translation>Print area</translation>
    </message>
    <message>
        <source>Вся текущая схема</source>
        <translation>The whole current map</translation>
    </message>
    <message>
        <source>Только видимая область</source>
        <translation>Visible area only</translation>
    </message>
    <message>
        <source>Разбивка на страницы</source>
        <translation>Page layout</translation>
    </message>
    <message>
        <source>Вместить на одну страницу</source>
        <translation>Fit on one page</translation>
    </message>
    <message>
        <source>Задать масштаб</source>
        <translation>Set the scale</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Задать количество страниц</source>
        <translation>Set the number of pages</translation>
    </message>
    <message>
        <source>- по горизонтали</source>
        <translation>- across</translation>
    </message>
    <message>
        <source>- по вертикали</source>
        <translation>- down</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>Параметры страницы...</source>
        <translation>Page setup...</translation>
    </message>
    <message>
        <source>Предварительный просмотр...</source>
        <translation>Print preview...</translation>
    </message>
    <message>
        <source>Печать...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>EventPriorityPropertiesDlg</name>
    <message>
        <source>Свойства приоритетов событий</source>
        <translation>Event priority properties</translation>
    </message>
    <message>
        <source>Уровень приоритета:</source>
        <translation>Priority level:</translation>
    </message>
    <message>
        <source>Изображение устройства</source>
        <translation>Device appearance</translation>
    </message>
    <message>
        <source>(образец)</source>
        <translation>(sample)</translation>
    </message>
    <message>
        <source>Символ:</source>
        <translation>Symbol:</translation>
    </message>
    <message>
        <source>Цвет...</source>
        <translation>Colour...</translation>
    </message>
    <message>
        <source>Строка журнала событий</source>
        <translation>Events log line</translation>
    </message>
    <message>
        <source>Образец строки</source>
        <translation>Sample line</translation>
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
    <name>EventTypeEntry</name>
    <message>
        <source>
Дата/время: %1.
Источник: %2.
Тип события: %3.</source>
        <translation>
Date/time: %1.
Source: %2.
Event type: %3.</translation>
    </message>
    <message>
        <source>Уведомление от Quaxel.</source>
        <translation>Notification from Quaxel.</translation>
    </message>
</context>
<context>
    <name>EventTypePropertiesDlg</name>
    <message>
        <source>Свойства события</source>
        <translation>Event properties</translation>
    </message>
    <message>
        <source>Основные</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Имя и OID</source>
        <translation>Name and OID</translation>
    </message>
    <message>
        <source>OID:</source>
        <translation>OID:</translation>
    </message>
    <message>
        <source>Имя:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Приоритет</source>
        <translation>Priority</translation>
    </message>
    <message>
        <source>Уровень:</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Строка журнала событий:</source>
        <translation>Events log line:</translation>
    </message>
    <message>
        <source>Образец строки</source>
        <translation>Sample line</translation>
    </message>
    <message>
        <source>Устройство:</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>(Образец объекта сцены)</source>
        <translation>(Sample map item)</translation>
    </message>
    <message>
        <source>Журналирование</source>
        <translation>Logging</translation>
    </message>
    <message>
        <source>Тип настроек:</source>
        <translation>Settings type:</translation>
    </message>
    <message>
        <source>Добавить событие в журнал</source>
        <translation>Add the event to the log</translation>
    </message>
    <message>
        <source>Сообщение:</source>
        <translation>Message:</translation>
    </message>
    <message>
        <source>Добавить безусловно</source>
        <translation>Always add</translation>
    </message>
    <message>
        <source>Добавить, если еще нет такого события от того же источника</source>
        <translation>Add unless the same event from the same source is there</translation>
    </message>
    <message>
        <source>Подтвердить события</source>
        <translation>Confirm events</translation>
    </message>
    <message>
        <source>По типу</source>
        <translation>By type</translation>
    </message>
    <message>
        <source>Того же типа</source>
        <translation>Of the same type</translation>
    </message>
    <message>
        <source>Всех типов</source>
        <translation>Of all types</translation>
    </message>
    <message>
        <source>Указанных типов:</source>
        <translation>Of these types:</translation>
    </message>
    <message>
        <source>Добавить...</source>
        <translation>Add...</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>По источнику</source>
        <translation>By source</translation>
    </message>
    <message>
        <source>От того же источника</source>
        <translation>From the same source</translation>
    </message>
    <message>
        <source>От всех источников</source>
        <translation>From all sources</translation>
    </message>
    <message>
        <source>Уведомления</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>Подать звуковой сигнал</source>
        <translation>Beep</translation>
    </message>
    <message>
        <source>Тест</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Выполнить командную строку</source>
        <translation>Run a command line</translation>
    </message>
    <message>
        <source>Проиграть звуковой файл</source>
        <translation>Play a sound file</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Отправить уведомление по электронной почте</source>
        <translation>Send a notification by e-mail</translation>
    </message>
    <message>
        <source>Группа параметров электронной почты:</source>
        <translation>E-mail parameters group:</translation>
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
    <name>InterfaceLocale</name>
    <message>
        <source>ru_RU</source>
        <comment>locale of the interface&apos;s language</comment>
        <translation>en_US</translation>
    </message>
</context>
<context>
    <name>ItemDialog</name>
    <message>
        <source>Параметры устройства</source>
        <translation>Device parameters</translation>
    </message>
    <message>
        <source>Основные</source>
        <translation>General</translation>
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
        <source>Тип:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Описание:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Является контейнером устройств</source>
        <translation>Contains devices</translation>
    </message>
    <message>
        <source>Карта</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>Загрузить...</source>
        <translation>Load...</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Просмотр</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Образец карты</source>
        <translation>Map sample</translation>
    </message>
    <message>
        <source>Изображение</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Картинка</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Образец картинки</source>
        <translation>Picture sample</translation>
    </message>
    <message>
        <source>Сеть</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>Сетевые настройки</source>
        <translation>Network settings</translation>
    </message>
    <message>
        <source>IP-адрес:</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>MAC-адрес:</source>
        <translation>MAC address:</translation>
    </message>
    <message>
        <source>Порт Telnet:</source>
        <translation>Telnet port:</translation>
    </message>
    <message>
        <source>Порт SSH:</source>
        <translation>SSH port:</translation>
    </message>
    <message>
        <source>SNMP</source>
        <translation>SNMP</translation>
    </message>
    <message>
        <source>Порт отправки:</source>
        <translation>SNMP port:</translation>
    </message>
    <message>
        <source>Принимать SNMP-ловушки</source>
        <translation>Receive traps</translation>
    </message>
    <message>
        <source>Сообщество для чтения:</source>
        <translation>Read community:</translation>
    </message>
    <message>
        <source>Сообщество для записи:</source>
        <translation>Write community:</translation>
    </message>
    <message>
        <source>Сообщество для SNMP-ловушек:</source>
        <translation>Trap community:</translation>
    </message>
    <message>
        <source>Режим доступа для чтения:</source>
        <translation>Read access mode:</translation>
    </message>
    <message>
        <source>Режим доступа для записи:</source>
        <translation>Write access mode:</translation>
    </message>
    <message>
        <source>Настройки опроса</source>
        <translation>Polling settings</translation>
    </message>
    <message>
        <source>Тип опроса:</source>
        <translation>Polling type:</translation>
    </message>
    <message>
        <source>Период опроса, с:</source>
        <translation>Polling period, s:</translation>
    </message>
    <message>
        <source>SNMP v3</source>
        <translation>SNMP v3</translation>
    </message>
    <message>
        <source>EngineID:</source>
        <translation>EngineID:</translation>
    </message>
    <message>
        <source>Context Name:</source>
        <translation>Context Name:</translation>
    </message>
    <message>
        <source>Шифрование при аутентификации:</source>
        <translation>Authentication protocol:</translation>
    </message>
    <message>
        <source>Шифрование данных:</source>
        <translation>Privacy protocol:</translation>
    </message>
    <message>
        <source>Имя для режима без шифрования:</source>
        <translation>User name without privacy:</translation>
    </message>
    <message>
        <source>Имя для режима с шифрованием:</source>
        <translation>User name with privacy:</translation>
    </message>
    <message>
        <source>Пароль аутентификации:</source>
        <translation>Authentication password:</translation>
    </message>
    <message>
        <source>Пароль шифрования данных:</source>
        <translation>Privacy password:</translation>
    </message>
    <message>
        <source>OID</source>
        <translation>OID</translation>
    </message>
    <message>
        <source>MIB-дерево:</source>
        <translation>MIB tree:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Список OID-ов устройства:</source>
        <translation>The device&apos;s OIDs:</translation>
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
    <name>JsonFieldReader</name>
    <message>
        <source>поле отсутствует</source>
        <translation>the field is missing</translation>
    </message>
    <message>
        <source>ожидается %1</source>
        <translation>%1 expected</translation>
    </message>
    <message>
        <source>ожидается объект</source>
        <translation>an object expected</translation>
    </message>
    <message>
        <source>объект</source>
        <translation>an object</translation>
    </message>
    <message>
        <source>массив</source>
        <translation>an array</translation>
    </message>
    <message>
        <source>строка</source>
        <translation>a string</translation>
    </message>
    <message>
        <source>массив строк</source>
        <translation>an array of strings</translation>
    </message>
    <message>
        <source>true или false</source>
        <translation>true or false</translation>
    </message>
    <message>
        <source>целое число от %1 до %2</source>
        <translation>an integer from %1 to %2</translation>
    </message>
    <message>
        <source>число</source>
        <translation>a number</translation>
    </message>
    <message>
        <source>десятичный UID в строке</source>
        <translation>a decimal UID in a string</translation>
    </message>
    <message>
        <source>цвет</source>
        <translation>a colour</translation>
    </message>
</context>
<context>
    <name>KeyringAccess</name>
    <message>
        <source>Связка ключей системы отказала: %1</source>
        <translation>The system keyring failed: %1</translation>
    </message>
</context>
<context>
    <name>LinkDialog</name>
    <message>
        <source>Параметры связи</source>
        <translation>Link parameters</translation>
    </message>
    <message>
        <source>Подпись:</source>
        <translation>Label:</translation>
    </message>
    <message>
        <source>Положение подписи:</source>
        <translation>Label position:</translation>
    </message>
    <message>
        <source>Сегмент с подписью:</source>
        <translation>Labelled segment:</translation>
    </message>
    <message>
        <source>Параметры линии</source>
        <translation>Line parameters</translation>
    </message>
    <message>
        <source>Цвет</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Толщина:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Стиль:</source>
        <translation>Style:</translation>
    </message>
    <message>
        <source>Применить ко всей связи</source>
        <translation>Apply to the whole link</translation>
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
    <name>LinkRecordsCheck</name>
    <message>
        <source>связь соединяет элемент с самим собой</source>
        <translation>the link joins an item to itself</translation>
    </message>
    <message>
        <source>у связи нет отрезков</source>
        <translation>the link has no segments</translation>
    </message>
    <message>
        <source>нет отрезка с номером %1</source>
        <translation>there is no segment number %1</translation>
    </message>
    <message>
        <source>неверный номер точки излома %1</source>
        <translation>invalid bend point number %1</translation>
    </message>
    <message>
        <source>неверное положение точки излома %1</source>
        <translation>invalid position of bend point %1</translation>
    </message>
    <message>
        <source>отрезок %1 соединяет неизвестные или совпадающие точки</source>
        <translation>segment %1 joins unknown or coinciding points</translation>
    </message>
    <message>
        <source>неверное перо отрезка %1</source>
        <translation>invalid pen of segment %1</translation>
    </message>
    <message>
        <source>из точки излома %1 выходят два отрезка</source>
        <translation>two segments leave bend point %1</translation>
    </message>
    <message>
        <source>два отрезка начинаются у элемента</source>
        <translation>two segments start at an item</translation>
    </message>
    <message>
        <source>в точку излома %1 входят два отрезка</source>
        <translation>two segments enter bend point %1</translation>
    </message>
    <message>
        <source>два отрезка кончаются у элемента</source>
        <translation>two segments end at an item</translation>
    </message>
    <message>
        <source>отрезки не ведут от одного конца связи к другому</source>
        <translation>the segments do not lead from one end of the link to the other</translation>
    </message>
    <message>
        <source>отрезки связи образуют петлю</source>
        <translation>the link&apos;s segments form a loop</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Авторизация</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Имя:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Войти гостем</source>
        <translation>Log in as guest</translation>
    </message>
    <message>
        <source>Войти root</source>
        <translation>Log in as root</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ошибка авторизации</source>
        <translation>Login error</translation>
    </message>
    <message>
        <source>Пароль неверен.</source>
        <translation>The password is wrong.</translation>
    </message>
    <message>
        <source>Выбранной учетной записи не существует.</source>
        <translation>The selected account does not exist.</translation>
    </message>
</context>
<context>
    <name>MailParamsCheck</name>
    <message>
        <source>Не указан адрес SMTP-сервера.</source>
        <translation>No SMTP server address is given.</translation>
    </message>
    <message>
        <source>Адрес SMTP-сервера содержит управляющие символы.</source>
        <translation>The SMTP server address contains control characters.</translation>
    </message>
    <message>
        <source>Неверный адрес SMTP-сервера.</source>
        <translation>Invalid SMTP server address.</translation>
    </message>
    <message>
        <source>Неверный порт SMTP-сервера.</source>
        <translation>Invalid SMTP server port.</translation>
    </message>
    <message>
        <source>Адрес отправителя содержит недопустимые символы.</source>
        <translation>The sender address contains characters that are not allowed.</translation>
    </message>
    <message>
        <source>Не указан адрес получателя.</source>
        <translation>No recipient address is given.</translation>
    </message>
    <message>
        <source>Адрес получателя содержит недопустимые символы.</source>
        <translation>The recipient address contains characters that are not allowed.</translation>
    </message>
    <message>
        <source>Тема письма содержит управляющие символы.</source>
        <translation>The message subject contains control characters.</translation>
    </message>
</context>
<context>
    <name>MailingParamsDlg</name>
    <message>
        <source>Параметры электронной почты</source>
        <translation>E-mail parameters</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Имя группы:</source>
        <translation>Group name:</translation>
    </message>
    <message>
        <source>Адрес сервера:</source>
        <translation>Server address:</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Использовать аутентификацию</source>
        <translation>Use authentication</translation>
    </message>
    <message>
        <source>Логин:</source>
        <translation>Login:</translation>
    </message>
    <message>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Адрес отправителя:</source>
        <translation>Sender address:</translation>
    </message>
    <message>
        <source>Адрес получателя:</source>
        <translation>Recipient address:</translation>
    </message>
    <message>
        <source>Тест</source>
        <translation>Test</translation>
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
    <name>MailingParamsGroupsDlg</name>
    <message>
        <source>Группы параметров электронной почты</source>
        <translation>E-mail parameter groups</translation>
    </message>
    <message>
        <source>Добавить...</source>
        <translation>Add...</translation>
    </message>
    <message>
        <source>Изменить...</source>
        <translation>Change...</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>MailingTestDlg</name>
    <message>
        <source>Тест отправки по email</source>
        <translation>E-mail sending test</translation>
    </message>
    <message>
        <source>Выполняется тест отправки уведомления по email...</source>
        <translation>Testing sending a notification by e-mail...</translation>
    </message>
    <message>
        <source>(Отмена/Закрыть)</source>
        <translation>(Cancel/Close)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>MainWindow</translation>
    </message>
    <message>
        <source>Дерево устройств</source>
        <translation>Device tree</translation>
    </message>
    <message>
        <source>MIB-дерево</source>
        <translation>MIB tree</translation>
    </message>
    <message>
        <source>Типы событий</source>
        <translation>Event types</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>Tab 1</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Устройства</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Редактирование</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Общие</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Файлы</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Просмотр</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Закончить работу с программой</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>Настройки...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>Настройки программы</source>
        <translation>Program settings</translation>
    </message>
    <message>
        <source>Добавить...</source>
        <translation>Add...</translation>
    </message>
    <message>
        <source>Добавить устройство</source>
        <translation>Add device</translation>
    </message>
    <message>
        <source>Ins</source>
        <translation>Ins</translation>
    </message>
    <message>
        <source>Удалить...</source>
        <translation>Delete...</translation>
    </message>
    <message>
        <source>Удалить выбранные объекты</source>
        <translation>Delete the selected items</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>Редактировать...</source>
        <translation>Edit...</translation>
    </message>
    <message>
        <source>Редактировать выбранный объект</source>
        <translation>Edit the selected item</translation>
    </message>
    <message>
        <source>Режим соединения</source>
        <translation>Link mode</translation>
    </message>
    <message>
        <source>Установить/снять режим добавления соединений</source>
        <translation>Turn the link drawing mode on or off</translation>
    </message>
    <message>
        <source>Отладочный тест</source>
        <translation>Debug test</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>MIB-файлы...</source>
        <translation>MIB files...</translation>
    </message>
    <message>
        <source>Настройки MIB-файлов</source>
        <translation>MIB file settings</translation>
    </message>
    <message>
        <source>Приблизить</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Приблизить схему</source>
        <translation>Zoom in on the map</translation>
    </message>
    <message>
        <source>Отдалить</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Отдалить схему</source>
        <translation>Zoom out of the map</translation>
    </message>
    <message>
        <source>Печать...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>Вывод на печать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Реальный масштаб</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>Установить масштаб схемы 1:1</source>
        <translation>Set the map scale to 1:1</translation>
    </message>
    <message>
        <source>Свернуть все</source>
        <translation>Collapse all</translation>
    </message>
    <message>
        <source>Развернуть все</source>
        <translation>Expand all</translation>
    </message>
    <message>
        <source>Экспорт конфигурации сети...</source>
        <translation>Export network configuration...</translation>
    </message>
    <message>
        <source>Сохранить конфигурацию сети в файл</source>
        <translation>Save the network configuration to a text file</translation>
    </message>
    <message>
        <source>Выбор языка...</source>
        <translation>Language...</translation>
    </message>
    <message>
        <source>Выбор языка интерфейса программы</source>
        <translation>Select the interface language</translation>
    </message>
    <message>
        <source>Настройки SNMP...</source>
        <translation>SNMP settings...</translation>
    </message>
    <message>
        <source>Настройки параметров SNMP</source>
        <translation>Set the SNMP parameters</translation>
    </message>
    <message>
        <source>Вызов справки</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Учетные записи...</source>
        <translation>Accounts...</translation>
    </message>
    <message>
        <source>Учетные записи</source>
        <translation>Accounts</translation>
    </message>
    <message>
        <source>Управление учетными записями</source>
        <translation>Account management</translation>
    </message>
    <message>
        <source>Авторизоваться</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>Авторизоваться в программе</source>
        <translation>Log in to the program</translation>
    </message>
    <message>
        <source>Сменить пароль...</source>
        <translation>Change password...</translation>
    </message>
    <message>
        <source>Сменить пароль текущего пользователя</source>
        <translation>Change the current user&apos;s password</translation>
    </message>
    <message>
        <source>Редактировать настройки события</source>
        <translation>Edit the event settings</translation>
    </message>
    <message>
        <source>Зарегистрироваться</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Зарегистрироваться на сайте разработчика</source>
        <translation>Register on the developer&apos;s site</translation>
    </message>
    <message>
        <source>Приоритеты событий...</source>
        <translation>Event priorities...</translation>
    </message>
    <message>
        <source>Группы электронной почты...</source>
        <translation>E-mail groups...</translation>
    </message>
    <message>
        <source>Настройки совместимости с SNMPc...</source>
        <translation>SNMPc compatibility settings...</translation>
    </message>
    <message>
        <source>Настройки условий вызова файлов расширения SNMPc</source>
        <translation>Set when SNMPc extension files are used</translation>
    </message>
    <message>
        <source>Настройки syslog...</source>
        <translation>Syslog settings...</translation>
    </message>
    <message>
        <source>Добавить узел</source>
        <translation>Add bend point</translation>
    </message>
    <message>
        <source>Добавить узел к соединению</source>
        <translation>Add a bend point to the link</translation>
    </message>
    <message>
        <source>Убрать узел</source>
        <translation>Remove bend point</translation>
    </message>
    <message>
        <source>Убрать узел из соединения</source>
        <translation>Remove the bend point from the link</translation>
    </message>
    <message>
        <source>Убрать сегмент</source>
        <translation>Remove segment</translation>
    </message>
    <message>
        <source>Убрать сегмент соединения</source>
        <translation>Remove the link segment</translation>
    </message>
</context>
<context>
    <name>MibFileScreen</name>
    <message>
        <source>Выберите MIB-файлы для загрузки</source>
        <translation>Select the MIB files to load</translation>
    </message>
    <message>
        <source>Чтение MIB-файлов...</source>
        <translation>Reading MIB files...</translation>
    </message>
    <message>
        <source>Чтение MIB-файлов: %1 из %2</source>
        <translation>Reading MIB files: %1 of %2</translation>
    </message>
</context>
<context>
    <name>MibLoadPlan</name>
    <message>
        <source>файл не открывается: %1</source>
        <translation>the file does not open: %1</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>файл больше %1 МБ</source>
        <translation>the file is larger than %1 MB</translation>
    </message>
    <message>
        <source>файл не читается</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>файла нет</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>в файле есть нулевые байты: это не текст MIB-модуля</source>
        <translation>the file holds zero bytes: it is not the text of a MIB module</translation>
    </message>
    <message>
        <source>в файле нет MIB-модуля</source>
        <translation>the file holds no MIB module</translation>
    </message>
    <message>
        <source>его модуль входит в круг из %1 модулей, импортирующих друг друга; libsmi не может загрузить такой круг без сбоя</source>
        <translation>its module is part of a cycle of %1 modules that import each other; libsmi cannot load such a cycle without failing</translation>
    </message>
</context>
<context>
    <name>MibLoadRun</name>
    <message>
        <source>строка %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>%1 нельзя импортировать из модуля %2: в нём нет такого имени</source>
        <translation>%1 cannot be imported from module %2: it defines no such name</translation>
    </message>
    <message>
        <source>модуль %1 уже загружен из файла %2</source>
        <translation>module %1 is already loaded from the file %2</translation>
    </message>
    <message>
        <source>libsmi не создал из него модуль</source>
        <translation>libsmi made no module of it</translation>
    </message>
</context>
<context>
    <name>MibLoader</name>
    <message>
        <source>Загрузка MIB-файлов</source>
        <translation>Loading MIB files</translation>
    </message>
    <message>
        <source>Возвращается прежний набор MIB-модулей...</source>
        <translation>Restoring the previous set of MIB modules...</translation>
    </message>
    <message>
        <source>Проверка и загрузка MIB-файлов...</source>
        <translation>Checking and loading MIB files...</translation>
    </message>
    <message>
        <source>Загрузка MIB-файлов: %1 из %2
%3</source>
        <translation>Loading MIB files: %1 of %2
%3</translation>
    </message>
    <message>
        <source>Чтение MIB-файлов: %1 из %2</source>
        <translation>Reading MIB files: %1 of %2</translation>
    </message>
    <message>
        <source>Построение MIB-дерева...</source>
        <translation>Building the MIB tree...</translation>
    </message>
</context>
<context>
    <name>MibProgress</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MibSetAsideBox</name>
    <message>
        <source>… и ещё %1 (все файлы — в подробностях)</source>
        <translation>… and %1 more (all files are in the details)</translation>
    </message>
</context>
<context>
    <name>MibSetChecker</name>
    <message>
        <source>libsmi завершился аварийно или завис при обходе MIB-дерева после загрузки этого файла</source>
        <translation>libsmi crashed or hung while walking the MIB tree after loading this file</translation>
    </message>
    <message>
        <source>libsmi не закончил загрузку этого файла за %1 с</source>
        <translation>libsmi did not finish loading this file within %1 s</translation>
    </message>
    <message>
        <source>libsmi завершился аварийно при загрузке этого файла</source>
        <translation>libsmi crashed while loading this file</translation>
    </message>
    <message>
        <source>программа проверки MIB-файлов завершилась, не начав загрузку</source>
        <translation>the MIB file checker exited before it started loading</translation>
    </message>
</context>
<context>
    <name>MibTrapCollector</name>
    <message>
        <source>Без группировки</source>
        <translation>Ungrouped</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Устройство не отвечает на опрос.</source>
        <translation>The device is not responding to polling.</translation>
    </message>
    <message>
        <source>Устройство отвечает на опрос.</source>
        <translation>The device responds to polling.</translation>
    </message>
    <message>
        <source>Не удается захватить порт для получения SNMP-ловушек.</source>
        <translation>Cannot bind the port for receiving traps.</translation>
    </message>
    <message>
        <source>Ошибка SNMP-запроса get.</source>
        <translation>SNMP get request error.</translation>
    </message>
    <message>
        <source>Ошибка SNMP-запроса get-next.</source>
        <translation>SNMP get-next request error.</translation>
    </message>
    <message>
        <source>Таймаут SNMP-запроса get-next.</source>
        <translation>SNMP get-next request timeout.</translation>
    </message>
    <message>
        <source>Таймаут SNMP-запроса get.</source>
        <translation>SNMP get request timeout.</translation>
    </message>
    <message>
        <source>Ошибка SNMP-запроса set.</source>
        <translation>SNMP set request error.</translation>
    </message>
    <message>
        <source>Таймаут SNMP-запроса set.</source>
        <translation>SNMP set request timeout.</translation>
    </message>
    <message>
        <source>Ошибка в SNMP-уведомлении trap.</source>
        <translation>Error in an SNMP trap.</translation>
    </message>
    <message>
        <source>Неизвестная SNMP-ловушка</source>
        <translation>Unknown trap</translation>
    </message>
    <message>
        <source>Смена состояния ds1: $3=$4, $6=$7</source>
        <translation>ds1 state change: $3=$4, $6=$7</translation>
    </message>
    <message>
        <source>Отключился интерфейс $4</source>
        <translation>Interface $4 went down</translation>
    </message>
    <message>
        <source>Включился интерфейс $4</source>
        <translation>Interface $4 came up</translation>
    </message>
    <message>
        <source>Смена состояния eth: $3=$4</source>
        <translation>eth state change: $3=$4</translation>
    </message>
    <message>
        <source>Смена состояния pgs1: $3=$4</source>
        <translation>pgs1 state change: $3=$4</translation>
    </message>
    <message>
        <source>Ошибка аутентификации.</source>
        <translation>Authentication failure.</translation>
    </message>
    <message>
        <source>Запуск устройства.</source>
        <translation>Device cold start.</translation>
    </message>
    <message>
        <source>Восстановление устройства.</source>
        <translation>Device warm start.</translation>
    </message>
    <message>
        <source>Уведомление snmpTrapEnterprise.</source>
        <translation>snmpTrapEnterprise notification.</translation>
    </message>
    <message>
        <source>Неизвестное событие</source>
        <translation>Unknown event</translation>
    </message>
    <message>
        <source>Гость</source>
        <translation>Guest</translation>
    </message>
    <message>
        <source>Оператор</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Старший оператор</source>
        <translation>Senior operator</translation>
    </message>
    <message>
        <source>Администратор</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>root</source>
        <translation>root</translation>
    </message>
    <message>
        <source>Модуль &quot;</source>
        <translation>Module &quot;</translation>
    </message>
    <message>
        <source>&quot; не может быть использован.</source>
        <translation>&quot; cannot be used.</translation>
    </message>
    <message>
        <source>&quot; не смог создать объект.</source>
        <translation>&quot; could not create its object.</translation>
    </message>
    <message>
        <source>* --------- Обязательные: ------------</source>
        <translation>* --------- Required: ---------------</translation>
    </message>
    <message>
        <source>* --------- Пользовательские: --------</source>
        <translation>* --------- User-defined: -----------</translation>
    </message>
    <message>
        <source>&lt;Новая конфигурация&gt;</source>
        <translation>&lt;New configuration&gt;</translation>
    </message>
    <message>
        <source>Изображение для печати слишком велико. Уменьшите масштаб или число страниц.</source>
        <comment>CPrinting</comment>
        <translation>The print image is too large. Reduce the scale or the number of pages.</translation>
    </message>
    <message>
        <source>Печать не выполнена: принтер или файл недоступен.</source>
        <comment>CPrinting</comment>
        <translation>Printing failed: the printer or file is not available.</translation>
    </message>
    <message>
        <source>Печать</source>
        <comment>CPrinting</comment>
        <translation>Print</translation>
    </message>
    <message>
        <source>Текущая схема пуста.</source>
        <comment>CPrinting</comment>
        <translation>The current map is empty.</translation>
    </message>
    <message>
        <source>Устройство удалено</source>
        <translation>Device deleted</translation>
    </message>
    <message>
        <source>Система</source>
        <translation>System</translation>
    </message>
    <message>
        <source>&quot; передал действие неизвестного типа; действие не добавлено. Обновите модуль или удалите его из папки Modules/Optional.</source>
        <translation>&quot; passed an action of an unknown type; the action was not added. Update the module or remove it from the Modules/Optional folder.</translation>
    </message>
</context>
<context>
    <name>RecipientsConsent</name>
    <message>
        <source>Получатели писем из файла конфигурации</source>
        <translation>Mail recipients from a configuration file</translation>
    </message>
    <message>
        <source>Файл «%1» отправляет письма групп рассылки с паролями, сохранёнными у вас, другим получателям, чем те, с которыми эти пароли были сохранены.</source>
        <translation>The file &quot;%1&quot; sends the mail of mailing groups, with passwords stored on this machine, to other recipients than those the passwords were saved with.</translation>
    </message>
    <message>
        <source>Группа рассылки</source>
        <translation>Mailing group</translation>
    </message>
    <message>
        <source>Сервер</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Логин</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Прежние получатели</source>
        <translation>Former recipients</translation>
    </message>
    <message>
        <source>Новые получатели</source>
        <translation>New recipients</translation>
    </message>
    <message>
        <source>Разрешить отправку новым получателям? Если нет, пароль группы использован не будет: проверьте получателей и введите пароль заново в параметрах группы рассылки.</source>
        <translation>Allow sending to the new recipients? If not, the group&apos;s password is not used: check the recipients and enter the password again in the mailing group&apos;s parameters.</translation>
    </message>
</context>
<context>
    <name>RegisterDlg</name>
    <message>
        <source>Quaxel - Регистрация</source>
        <translation>Quaxel - Registration</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Анкета для регистрации пользователей программы Zelvane Quaxel&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Zelvane Quaxel user registration form&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Пожалуйста, заполните и отправьте данную анкету. Ее заполнение поможет Вам своевременно получать информацию об обновлениях программы Quaxel и новых продуктах.
Выделенные поля обязательны к заполнению.</source>
        <translation>Please fill in and send this form. It lets you hear in time about updates of Quaxel and about new products.
The highlighted fields are required.</translation>
    </message>
    <message>
        <source>Спасибо за сотрудничество!</source>
        <translation>Thank you for your cooperation!</translation>
    </message>
    <message>
        <source>Анкета</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Наименование организации:&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Organisation name:&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Адрес:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Телефон:</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>Профиль организации:</source>
        <translation>Line of business:</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Контактное лицо:&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Contact person:&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;Электронная почта:&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; font-size:8pt; font-weight:600;&quot;&gt;E-mail:&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Зарегистрироваться</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Следует ввести наименование организации.</source>
        <translation>Enter the organisation name.</translation>
    </message>
    <message>
        <source>Следует ввести имя контактного лица.</source>
        <translation>Enter the name of the contact person.</translation>
    </message>
    <message>
        <source>Следует ввести адрес электронной почты для связи с Вами.</source>
        <translation>Enter an e-mail address at which we can reach you.</translation>
    </message>
    <message>
        <source>Ошибка в адресе электронной почты.</source>
        <translation>The e-mail address is not valid.</translation>
    </message>
    <message>
        <source>Ошибка ввода</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>Наименование организации: </source>
        <translation>Organisation name: </translation>
    </message>
    <message>
        <source>Адрес: </source>
        <translation>Address: </translation>
    </message>
    <message>
        <source>Телефон: </source>
        <translation>Phone: </translation>
    </message>
    <message>
        <source>Профиль организации: </source>
        <translation>Line of business: </translation>
    </message>
    <message>
        <source>Контактное лицо: </source>
        <translation>Contact person: </translation>
    </message>
    <message>
        <source>Электронная почта: </source>
        <translation>E-mail: </translation>
    </message>
    <message>
        <source>Регистрация пользователя программы Zelvane Quaxel</source>
        <translation>Zelvane Quaxel user registration</translation>
    </message>
</context>
<context>
    <name>SMIPathDialog</name>
    <message>
        <source>MIB-файлы</source>
        <translation>MIB files</translation>
    </message>
    <message>
        <source>Пути к MIB-файлам</source>
        <translation>MIB file paths</translation>
    </message>
    <message>
        <source>Добавить...</source>
        <translation>Add...</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Папки только просматриваются, когда загружаемому модулю нужен импортируемый модуль. Чтобы загрузить модули, добавьте их файлы в список «MIB-файлы».</source>
        <translation>The folders are searched only when a module being loaded needs a module it imports. To load modules, add their files to the &quot;MIB files&quot; list.</translation>
    </message>
    <message>
        <source>Загруженные MIB-модули</source>
        <translation>Loaded MIB modules</translation>
    </message>
    <message>
        <source>(Копировать)</source>
        <translation>(Copy)</translation>
    </message>
    <message>
        <source>(Элементов в MIB-дереве)</source>
        <translation>(Items in the MIB tree)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Копировать выделенное</source>
        <translation>Copy the selection</translation>
    </message>
</context>
<context>
    <name>SNMPSettingsDlg</name>
    <message>
        <source>Настройки SNMP</source>
        <translation>SNMP settings</translation>
    </message>
    <message>
        <source>Порт для SNMP-ловушек:</source>
        <translation>Trap port:</translation>
    </message>
    <message>
        <source>Число повторов SNMP-запросов:</source>
        <translation>SNMP request retries:</translation>
    </message>
    <message>
        <source>Таймаут SNMP-запроса, мс:</source>
        <translation>SNMP request timeout, ms:</translation>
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
    <name>SNMPcHubnamesDlg</name>
    <message>
        <source>Настройки совместимости с SNMPc</source>
        <translation>SNMPc compatibility settings</translation>
    </message>
    <message>
        <source>Путь к папке hubview</source>
        <translation>Path to the hubview folder</translation>
    </message>
    <message>
        <source>Выбрать папку...</source>
        <translation>Select folder...</translation>
    </message>
    <message>
        <source>Добавить строку</source>
        <translation>Add row</translation>
    </message>
    <message>
        <source>Удалить строку</source>
        <translation>Delete row</translation>
    </message>
    <message>
        <source>Запретить строку</source>
        <translation>Disable row</translation>
    </message>
    <message>
        <source>Разрешить строку</source>
        <translation>Enable row</translation>
    </message>
    <message>
        <source>Импорт...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>Экспорт...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>SecretEntries</name>
    <message>
        <source>список секретов обрезан</source>
        <translation>the list of secrets is cut short</translation>
    </message>
    <message>
        <source>запись %1 списка секретов повреждена</source>
        <translation>entry %1 of the list of secrets is damaged</translation>
    </message>
    <message>
        <source>ключ &quot;%1&quot; записан дважды</source>
        <translation>the key &quot;%1&quot; is stored twice</translation>
    </message>
    <message>
        <source>после списка секретов лишние данные</source>
        <translation>extra data after the list of secrets</translation>
    </message>
</context>
<context>
    <name>SecretFile</name>
    <message>
        <source>Не удалось прочитать файл секретов %1: %2</source>
        <translation>Could not read the secrets file %1: %2</translation>
    </message>
    <message>
        <source>Файл секретов %1 повреждён: файл слишком велик.</source>
        <translation>The secrets file %1 is damaged: the file is too large.</translation>
    </message>
    <message>
        <source>Файл секретов %1 повреждён: %2.</source>
        <translation>The secrets file %1 is damaged: %2.</translation>
    </message>
    <message>
        <source>Не удалось создать папку %1.</source>
        <translation>Could not create the folder %1.</translation>
    </message>
    <message>
        <source>Файл секретов %1 занят другой программой.</source>
        <translation>The secrets file %1 is in use by another program.</translation>
    </message>
    <message>
        <source>Не удалось записать файл секретов %1: %2.</source>
        <translation>Could not write the secrets file %1: %2.</translation>
    </message>
    <message>
        <source>Не удалось записать файл секретов %1: %2</source>
        <translation>Could not write the secrets file %1: %2</translation>
    </message>
</context>
<context>
    <name>SecretFileCodec</name>
    <message>
        <source>не удалось зашифровать секреты</source>
        <translation>the secrets could not be encrypted</translation>
    </message>
    <message>
        <source>это не файл секретов (неверная сигнатура)</source>
        <translation>not a secrets file (wrong signature)</translation>
    </message>
    <message>
        <source>файл обрезан</source>
        <translation>the file is cut short</translation>
    </message>
    <message>
        <source>файл записан более новой версией программы (формат %1, поддерживается %2)</source>
        <translation>the file was written by a newer version of the program (format %1, supported %2)</translation>
    </message>
    <message>
        <source>неизвестная версия формата %1</source>
        <translation>unknown format version %1</translation>
    </message>
    <message>
        <source>ключ файла секретов имеет неверную длину</source>
        <translation>the secrets file key has the wrong length</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>файл повреждён или не подходит к ключу (проверка подлинности не пройдена)</source>
        <translation>the file is damaged or does not match the key (authentication failed)</translation>
    </message>
</context>
<context>
    <name>SecretKeyFile</name>
    <message>
        <source>Ключ файла секретов %1 не найден.</source>
        <translation>The secrets file key %1 was not found.</translation>
    </message>
    <message>
        <source>Не удалось прочитать ключ файла секретов %1: %2</source>
        <translation>Could not read the secrets file key %1: %2</translation>
    </message>
    <message>
        <source>Ключ файла секретов %1 повреждён.</source>
        <translation>The secrets file key %1 is damaged.</translation>
    </message>
    <message>
        <source>Не удалось получить случайный ключ для файла секретов.</source>
        <translation>Could not get a random key for the secrets file.</translation>
    </message>
    <message>
        <source>Не удалось записать ключ файла секретов %1: %2</source>
        <translation>Could not write the secrets file key %1: %2</translation>
    </message>
</context>
<context>
    <name>SecretStore</name>
    <message>
        <source>Связка ключей системы недоступна. Пароли и сообщества сохранены в зашифрованном файле %1, доступном только вам.</source>
        <translation>The system keyring is not available. The passwords and communities are saved in the encrypted file %1, which only you can read.</translation>
    </message>
</context>
<context>
    <name>SelectNamesDlg</name>
    <message>
        <source>Выберите события для добавления</source>
        <translation>Select the events to add</translation>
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
    <name>SendMail</name>
    <message>
        <source>Внутренняя ошибка библиотеки отправки почты.</source>
        <translation>Internal error of the mail library.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Журнал событий</source>
        <translation>Events log</translation>
    </message>
    <message>
        <source>Имя файла:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Автоматически сохранять при завершении приложения</source>
        <translation>Save automatically when the program exits</translation>
    </message>
    <message>
        <source>Конфигурация</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Автоматически загружать при старте приложения</source>
        <translation>Load automatically when the program starts</translation>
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
    <name>SyslogSettingsDlg</name>
    <message>
        <source>Настройки syslog</source>
        <translation>Syslog settings</translation>
    </message>
    <message>
        <source>Отправлять сообщения в syslog.</source>
        <translation>Send messages to syslog.</translation>
    </message>
    <message>
        <source>Адрес сервера:</source>
        <translation>Server address:</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Default</translation>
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
</TS>
