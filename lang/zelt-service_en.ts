<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>QSerialPort</name>
    <message>
        <source>Error reading from device</source>
        <translation>Error reading from device</translation>
    </message>
    <message>
        <source>Error writing to device</source>
        <translation>Error writing to device</translation>
    </message>
    <message>
        <source>Device disappeared from the system</source>
        <translation>Device disappeared from the system</translation>
    </message>
    <message>
        <source>Device is not open</source>
        <translation>Device is not open</translation>
    </message>
    <message>
        <source>Operation timed out</source>
        <translation>Operation timed out</translation>
    </message>
</context>
<context>
    <name>app</name>
    <message>
        <source>Демо-линия не запущена: </source>
        <translation>Demo line not started: </translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>устройство %1: номер не изменился</source>
        <translation>device %1: the number did not change</translation>
    </message>
    <message>
        <source>Файл  не удается создать</source>
        <translation>The file cannot be created</translation>
    </message>
    <message>
        <source>Создание файла</source>
        <translation>Creating a file</translation>
    </message>
    <message>
        <source>Конфигурация устройства %1 сохранена в %2</source>
        <translation>Configuration of device %1 saved to %2</translation>
    </message>
    <message>
        <source>тип %1</source>
        <translation>type %1</translation>
    </message>
    <message>
        <source>модулей нет</source>
        <translation>no modules</translation>
    </message>
    <message>
        <source>не ZELT (код %1)</source>
        <translation>not a ZELT (code %1)</translation>
    </message>
    <message>
        <source>не определен тип прибора</source>
        <translation>device type unknown</translation>
    </message>
    <message>
        <source>на запрос устройству %1 ответило устройство %2</source>
        <translation>device %2 answered a request to device %1</translation>
    </message>
    <message>
        <source>На линии %1 не ответило ни одно устройство</source>
        <translation>No device answered on line %1</translation>
    </message>
    <message>
        <source>Файл не удается открыть</source>
        <translation>The file cannot be opened</translation>
    </message>
    <message>
        <source>Открытие файла</source>
        <translation>Opening a file</translation>
    </message>
    <message>
        <source>блок не разобран: </source>
        <translation>block not decoded: </translation>
    </message>
    <message>
        <source>Файл %1: %2 байт, а файл конфигурации имеет %3 байт (пустой - %4); недостающие байты считаются нулевыми, лишние не читаются</source>
        <translation>File %1: %2 bytes, but a configuration file has %3 bytes (a blank one %4); missing bytes count as zero, extra bytes are not read</translation>
    </message>
    <message>
        <source>Ошибочно введена размерность</source>
        <translation>Wrong unit name</translation>
    </message>
    <message>
        <source>
Данные не считаны</source>
        <translation>
No data read</translation>
    </message>
    <message>
        <source># устройство не хранит список размерностей: список по умолчанию</source>
        <translation># the device keeps no unit list: the default list</translation>
    </message>
    <message>
        <source>
не более %1 символов</source>
        <translation>
at most %1 characters</translation>
    </message>
    <message>
        <source>устройство %1 не хранит список размерностей
Список размерностей не изменен</source>
        <translation>device %1 keeps no unit list
The unit list is not changed</translation>
    </message>
    <message>
        <source>Размер файла %1 байт не соответствует файлу конфигурации.
Данные могут быть искажены</source>
        <translation>A file size of %1 bytes does not fit a configuration file.
The data may be corrupted</translation>
    </message>
    <message>
        <source>[%1/%2] модуль %1: </source>
        <translation>[%1/%2] module %1: </translation>
    </message>
    <message>
        <source>Конфигурация %1 -&gt; устройство %2</source>
        <translation>Configuration %1 -&gt; device %2</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>блок передан, ожидание %1 мс</source>
        <translation>block sent, waiting %1 ms</translation>
    </message>
    <message>
        <source>подтвержден</source>
        <translation>confirmed</translation>
    </message>
    <message>
        <source>на запрос блока модуля %1 пришел блок модуля %2</source>
        <translation>a request for the block of module %1 got the block of module %2</translation>
    </message>
    <message>
        <source>устройство %1: </source>
        <translation>device %1: </translation>
    </message>
    <message>
        <source>код %1</source>
        <translation>code %1</translation>
    </message>
    <message>
        <source>шкала </source>
        <translation>scale </translation>
    </message>
    <message>
        <source>сигнал </source>
        <translation>signal </translation>
    </message>
    <message>
        <source>зона %1</source>
        <translation>dead zone %1</translation>
    </message>
    <message>
        <source>датчик </source>
        <translation>sensor </translation>
    </message>
    <message>
        <source>диапазон %1</source>
        <translation>range %1</translation>
    </message>
    <message>
        <source> (нет в таблице датчика)</source>
        <translation> (not in the sensor table)</translation>
    </message>
    <message>
        <source>коды %1 %2</source>
        <translation>codes %1 %2</translation>
    </message>
    <message>
        <source>Устройство %1, порт %2
</source>
        <translation>Device %1, port %2
</translation>
    </message>
    <message>
        <source>Файл конфигурации %1 (%2 байт)
</source>
        <translation>Configuration file %1 (%2 bytes)
</translation>
    </message>
    <message>
        <source>Единицы измерения (устройство не хранит списка, взят список по умолчанию): </source>
        <translation>Units (the device keeps no list, the default list is used): </translation>
    </message>
    <message>
        <source>Единицы измерения: </source>
        <translation>Units: </translation>
    </message>
    <message>
        <source>Модуль %1  %2
</source>
        <translation>Module %1  %2
</translation>
    </message>
    <message>
        <source>  Ошибка: </source>
        <translation>  Error: </translation>
    </message>
    <message>
        <source>  Блок модуля не загружен
</source>
        <translation>  Module block not loaded
</translation>
    </message>
    <message>
        <source>Вход</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Позиция</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Ед.изм.</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Инд.</source>
        <translation>Ind.</translation>
    </message>
    <message>
        <source>Шкала</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Уст.</source>
        <translation>SP type</translation>
    </message>
    <message>
        <source>Уставка 1</source>
        <translation>Setpoint 1</translation>
    </message>
    <message>
        <source>Уставка 2</source>
        <translation>Setpoint 2</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>только помехи</source>
        <translation>noise only</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>На линии %1 не ответило ни одно устройство ни при одной настройке</source>
        <translation>No device answered on line %1 at any setting</translation>
    </message>
    <message>
        <source>zelt-cli diff: устройство %1: %2</source>
        <translation>zelt-cli diff: device %1: %2</translation>
    </message>
    <message>
        <source>Конфигурации совпадают</source>
        <translation>The configurations are the same</translation>
    </message>
    <message>
        <source>zelt-cli import: %1: файл слишком велик для конфигурации</source>
        <translation>zelt-cli import: %1: the file is too large for a configuration</translation>
    </message>
    <message>
        <source>Конфигурация записана в %1</source>
        <translation>Configuration written to %1</translation>
    </message>
    <message>
        <source>Резервная копия: %1</source>
        <translation>Backup: %1</translation>
    </message>
    <message>
        <source>устройство %1 - не определен тип прибора</source>
        <translation>device %1 - device kind not determined</translation>
    </message>
    <message>
        <source>Резервная копия не сделана (--no-backup)</source>
        <translation>No backup made (--no-backup)</translation>
    </message>
    <message>
        <source>%1: файл не удается открыть</source>
        <translation>%1: the file cannot be opened</translation>
    </message>
    <message>
        <source>порт %1 не открыт</source>
        <translation>port %1 not open</translation>
    </message>
    <message>
        <source>zelt-cli: порт %1 потерян (%2)</source>
        <translation>zelt-cli: port %1 lost (%2)</translation>
    </message>
    <message>
        <source>; попытка открыть его снова каждые 2 с</source>
        <translation>; trying to open it again every 2 s</translation>
    </message>
    <message>
        <source>zelt-cli: порт %1 снова открыт, опрос продолжается</source>
        <translation>zelt-cli: port %1 open again, polling goes on</translation>
    </message>
    <message>
        <source>Номер %1 уже занят устройством на линии. Номер не изменен.</source>
        <translation>Number %1 is taken by a device on the line. The number is not changed.</translation>
    </message>
    <message>
        <source>Изменение номера %1 → %2 не подтверждено: устройство отвечает под номером %1</source>
        <translation>The number change %1 → %2 is not confirmed: the device answers at number %1</translation>
    </message>
    <message>
        <source>Изменение номера %1 → %2 не подтверждено: устройство не отвечает ни под номером %1, ни под номером %2</source>
        <translation>The number change %1 → %2 is not confirmed: the device answers neither at number %1 nor at number %2</translation>
    </message>
    <message>
        <source>Номер устройства изменен: %1 → %2 (блок модуля %3)</source>
        <translation>Device number changed: %1 → %2 (block of module %3)</translation>
    </message>
    <message>
        <source>Список размерностей записан (не проверен: --no-verify)</source>
        <translation>Unit list written (not verified: --no-verify)</translation>
    </message>
    <message>
        <source>Writes the module blocks of a configuration file to a device, as the program&apos;s
&quot;Вывод на СОМ-порт&quot; does: the device must carry the same module types in the
same slots; every present module&apos;s block goes out (its device byte is the
device written to) and is confirmed 3 s later. One progress line per step on
stdout, the program&apos;s messages on stderr; exit status 0 only when every block
was written and confirmed. Before the first block, the device&apos;s present blocks
and unit list are saved as a backup in ~/.local/share/zelt-service/backups/
(the program&apos;s &quot;Резервные копии...&quot;); when that fails nothing is written,
unless --no-backup is given. Every block written is read back and compared
with what was sent (exit status 1 on any difference), unless --no-verify.</source>
        <translation>Writes the module blocks of a configuration file to a device, as the program&apos;s
&quot;Write to COM port&quot; does: the device must carry the same module types in the
same slots; every present module&apos;s block goes out (its device byte is the
device written to) and is confirmed 3 s later. One progress line per step on
stdout, the program&apos;s messages on stderr; exit status 0 only when every block
was written and confirmed. Before the first block, the device&apos;s present blocks
and unit list are saved as a backup in ~/.local/share/zelt-service/backups/
(the program&apos;s &quot;Backups...&quot;); when that fails nothing is written,
unless --no-backup is given. Every block written is read back and compared
with what was sent (exit status 1 on any difference), unless --no-verify.</translation>
    </message>
    <message>
        <source>проверен</source>
        <translation>verified</translation>
    </message>
    <message>
        <source>не совпадает</source>
        <translation>differs</translation>
    </message>
    <message>
        <source>Конфигурация записана в устройство %1 (не проверена: --no-verify)</source>
        <translation>Configuration written to device %1 (not verified: --no-verify)</translation>
    </message>
</context>
<context>
    <name>configtools</name>
    <message>
        <source>Резервная копия не сделана: %1
Запись не выполнена</source>
        <translation>No backup made: %1
Nothing written</translation>
    </message>
    <message>
        <source>Резервная копия</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>конфигурация устройства не считана: </source>
        <translation>the device&apos;s configuration was not read: </translation>
    </message>
    <message>
        <source>модуль %1</source>
        <translation>module %1</translation>
    </message>
    <message>
        <source>вход %1</source>
        <translation>input %1</translation>
    </message>
    <message>
        <source>записано %1, в устройстве %2</source>
        <translation>written %1, in the device %2</translation>
    </message>
    <message>
        <source>модули %1</source>
        <translation>modules %1</translation>
    </message>
    <message>
        <source>список размерностей</source>
        <translation>unit list</translation>
    </message>
    <message>
        <source>Записано и проверено: %1</source>
        <translation>Written and verified: %1</translation>
    </message>
    <message>
        <source>Запись не удалась: устройство хранит не то, что записано</source>
        <translation>The write failed: the device holds something other than what was written</translation>
    </message>
    <message>
        <source>Запись не проверена: %1</source>
        <translation>The write is not verified: %1</translation>
    </message>
    <message>
        <source>Проверено: %1</source>
        <translation>Verified: %1</translation>
    </message>
    <message>
        <source>размерность %1: записано %2, в устройстве %3</source>
        <translation>unit %1: written %2, in the device %3</translation>
    </message>
    <message>
        <source>не удается создать папку %1</source>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>не удается записать файл %1</source>
        <translation>cannot write the file %1</translation>
    </message>
    <message>
        <source>по умолчанию</source>
        <translation>default</translation>
    </message>
    <message>
        <source>свой</source>
        <translation>own</translation>
    </message>
    <message>
        <source>размерность %1</source>
        <translation>unit %1</translation>
    </message>
    <message>
        <source>тип</source>
        <translation>type</translation>
    </message>
    <message>
        <source>загружен</source>
        <translation>loaded</translation>
    </message>
    <message>
        <source>не загружен</source>
        <translation>not loaded</translation>
    </message>
    <message>
        <source>блок параметров</source>
        <translation>parameter block</translation>
    </message>
    <message>
        <source>байты записи</source>
        <translation>record bytes</translation>
    </message>
    <message>
        <source>модуль</source>
        <translation>module</translation>
    </message>
    <message>
        <source>вход</source>
        <translation>input</translation>
    </message>
    <message>
        <source>устройство</source>
        <translation>device</translation>
    </message>
    <message>
        <source>технолог. позиция</source>
        <translation>process tag</translation>
    </message>
    <message>
        <source>позиция</source>
        <translation>tag</translation>
    </message>
    <message>
        <source>входной сигнал</source>
        <translation>input signal</translation>
    </message>
    <message>
        <source>вх. сигнал</source>
        <translation>signal</translation>
    </message>
    <message>
        <source>шкала</source>
        <translation>scale</translation>
    </message>
    <message>
        <source>датчик</source>
        <translation>sensor</translation>
    </message>
    <message>
        <source>диапазон</source>
        <translation>range</translation>
    </message>
    <message>
        <source>размерность</source>
        <translation>unit</translation>
    </message>
    <message>
        <source>размерн.</source>
        <translation>unit</translation>
    </message>
    <message>
        <source>min шкалы</source>
        <translation>scale min</translation>
    </message>
    <message>
        <source>max шкалы</source>
        <translation>scale max</translation>
    </message>
    <message>
        <source>тип уставки</source>
        <translation>setpoint type</translation>
    </message>
    <message>
        <source>тип уст.</source>
        <translation>sp. type</translation>
    </message>
    <message>
        <source>уставка 1</source>
        <translation>setpoint 1</translation>
    </message>
    <message>
        <source>уставка 2</source>
        <translation>setpoint 2</translation>
    </message>
    <message>
        <source>зона нечувст.</source>
        <translation>dead zone</translation>
    </message>
    <message>
        <source>зона, %</source>
        <translation>dead zone, %</translation>
    </message>
    <message>
        <source>код %1</source>
        <translation>code %1</translation>
    </message>
    <message>
        <source>Модуль %1 — %2</source>
        <translation>Module %1 — %2</translation>
    </message>
    <message>
        <source>блок параметров не загружен</source>
        <translation>parameter block not loaded</translation>
    </message>
    <message>
        <source>Конфигурация устройства № %1</source>
        <translation>Configuration of device no. %1</translation>
    </message>
    <message>
        <source>Лист %1 из %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>список размерностей по умолчанию</source>
        <translation>default unit list</translation>
    </message>
    <message>
        <source>список размерностей устройства</source>
        <translation>the device&apos;s unit list</translation>
    </message>
    <message>
        <source>Дата: %1    Источник: %2    %3</source>
        <translation>Date: %1    Source: %2    %3</translation>
    </message>
    <message>
        <source>Модули: </source>
        <translation>Modules: </translation>
    </message>
    <message>
        <source>Проверил: ______________________________   Подпись: ____________________   Дата: ____________</source>
        <translation>Checked by: ______________________________   Signature: ____________________   Date: ____________</translation>
    </message>
    <message>
        <source>Модули не установлены</source>
        <translation>No modules installed</translation>
    </message>
    <message>
        <source>PDF не создан</source>
        <translation>PDF not created</translation>
    </message>
    <message>
        <source>на запрос блока модуля %1 пришел блок модуля %2</source>
        <translation>a request for the block of module %1 got the block of module %2</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>тип %1</source>
        <translation>type %1</translation>
    </message>
</context>
<context>
    <name>configwindows</name>
    <message>
        <source>Резервные копии</source>
        <translation>Backups</translation>
    </message>
    <message>
        <source>Папка: </source>
        <translation>Folder: </translation>
    </message>
    <message>
        <source>Устройство</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Модули</source>
        <translation>Modules</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Сравнение конфигураций</source>
        <translation>Comparison of configurations</translation>
    </message>
    <message>
        <source>Различий нет</source>
        <translation>No differences</translation>
    </message>
    <message>
        <source>Различий: %1</source>
        <translation>Differences: %1</translation>
    </message>
    <message>
        <source>Модуль</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Вход</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Резервная копия не сделана: %1
Запись не выполнена</source>
        <translation>No backup made: %1
Nothing written</translation>
    </message>
    <message>
        <source>Резервная копия</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>конфигурация устройства не считана: </source>
        <translation>the device&apos;s configuration was not read: </translation>
    </message>
    <message>
        <source>Конфигурация будет записана в устройство %1.
</source>
        <translation>The configuration will be written to device %1.
</translation>
    </message>
    <message>
        <source>Она совпадает с конфигурацией устройства.</source>
        <translation>It is the same as the device&apos;s configuration.</translation>
    </message>
    <message>
        <source>Изменится параметров: %1.</source>
        <translation>Parameters that change: %1.</translation>
    </message>
    <message>
        <source>Подтвердите запись конфигурации</source>
        <translation>Confirm writing the configuration</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Показать изменения</source>
        <translation>Show changes</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Изменения при записи в устройство %1</source>
        <translation>Changes when writing to device %1</translation>
    </message>
    <message>
        <source>в устройстве</source>
        <translation>in the device</translation>
    </message>
    <message>
        <source>будет записано</source>
        <translation>to be written</translation>
    </message>
    <message>
        <source>Резервных копий пока нет: копия делается перед каждой записью конфигурации в устройство.</source>
        <translation>No backups yet: a copy is made before every configuration write to a device.</translation>
    </message>
</context>
<context>
    <name>database</name>
    <message>
        <source>Записано %1 байт из %2</source>
        <translation>%1 of %2 bytes written</translation>
    </message>
    <message>
        <source>Kонфигурация не задана</source>
        <translation>No configuration given</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>
Данные не переданы</source>
        <translation>
No data sent</translation>
    </message>
    <message>
        <source>Передаваемая конфигурация
не соответствует конфигурации прибора</source>
        <translation>The configuration to send
does not match the device&apos;s configuration</translation>
    </message>
    <message>
        <source>Модуль %1: блок параметров не загружен
Конфигурация не передана</source>
        <translation>Module %1: parameter block not loaded
Configuration not sent</translation>
    </message>
    <message>
        <source>Символ «%1» (U+%2) не входит в кодовую таблицу Windows-1251</source>
        <translation>The character &quot;%1&quot; (U+%2) is not in the Windows-1251 code page</translation>
    </message>
    <message>
        <source>устройство </source>
        <translation>device </translation>
    </message>
    <message>
        <source> - не определен тип прибора
Данные не считаны</source>
        <translation> - device type unknown
No data read</translation>
    </message>
    <message>
        <source> - не ZELT
Данные не считаны</source>
        <translation> - not a ZELT
No data read</translation>
    </message>
    <message>
        <source> - нет ни одного модуля
Без модуля номер устройства не изменить</source>
        <translation> - no module at all
Without a module the device number cannot be changed</translation>
    </message>
    <message>
        <source>: на запрос блока модуля %1 пришел блок модуля %2
Номер устройства не изменен</source>
        <translation>: a request for the block of module %1 got the block of module %2
The device number is not changed</translation>
    </message>
    <message>
        <source>KORA-3  100001.001  ПО.V3  0x5E1F0A21</source>
        <translation>KORA-3  100001.001  SW.V3  0x5E1F0A21</translation>
    </message>
    <message>
        <source>LUMA-3  100002.001  ПО.V2  0x6C2B1B32</source>
        <translation>LUMA-3  100002.001  SW.V2  0x6C2B1B32</translation>
    </message>
    <message>
        <source>FENO-3  100003.001  ПО.V3  0x7D3C2C43</source>
        <translation>FENO-3  100003.001  SW.V3  0x7D3C2C43</translation>
    </message>
    <message>
        <source>PIRA-3  100002.002  ПО.V3  0x8E4D3D54</source>
        <translation>PIRA-3  100002.002  SW.V3  0x8E4D3D54</translation>
    </message>
    <message>
        <source>кПа</source>
        <translation>kPa</translation>
    </message>
    <message>
        <source>кгС/см2</source>
        <translation>kgf/cm2</translation>
    </message>
    <message>
        <source>атм</source>
        <translation>atm</translation>
    </message>
    <message>
        <source>бар</source>
        <translation>bar</translation>
    </message>
    <message>
        <source>мА</source>
        <translation>mA</translation>
    </message>
    <message>
        <source>мВ</source>
        <translation>mV</translation>
    </message>
    <message>
        <source>В</source>
        <translation>V</translation>
    </message>
    <message>
        <source> - не определен тип прибора</source>
        <translation> - device type unknown</translation>
    </message>
    <message>
        <source> - не ZELT</source>
        <translation> - not a ZELT</translation>
    </message>
    <message>
        <source>ХК(L)</source>
        <translation>XK(L)</translation>
    </message>
    <message>
        <source>ЖК(J)</source>
        <translation>JK(J)</translation>
    </message>
    <message>
        <source>ПП(S)</source>
        <translation>PP(S)</translation>
    </message>
    <message>
        <source>ПП(R)</source>
        <translation>PP(R)</translation>
    </message>
    <message>
        <source>100П</source>
        <translation>100P</translation>
    </message>
    <message>
        <source>50П</source>
        <translation>50P</translation>
    </message>
    <message>
        <source>линейная</source>
        <translation>linear</translation>
    </message>
    <message>
        <source>корневая</source>
        <translation>root</translation>
    </message>
    <message>
        <source>20-100 кПа</source>
        <translation>20-100 kPa</translation>
    </message>
    <message>
        <source>0,2-1 кгс/см2</source>
        <translation>0.2-1 kgf/cm2</translation>
    </message>
    <message>
        <source>0,2-1 атм</source>
        <translation>0.2-1 atm</translation>
    </message>
    <message>
        <source>0,2-1 бар</source>
        <translation>0.2-1 bar</translation>
    </message>
    <message>
        <source>0,0-100кПа</source>
        <translation>0.0-100 kPa</translation>
    </message>
    <message>
        <source>4 - 20 мА</source>
        <translation>4 - 20 mA</translation>
    </message>
    <message>
        <source>0 - 20 мА</source>
        <translation>0 - 20 mA</translation>
    </message>
    <message>
        <source>0 - 5 мА</source>
        <translation>0 - 5 mA</translation>
    </message>
    <message>
        <source>0 - 100 мВ</source>
        <translation>0 - 100 mV</translation>
    </message>
    <message>
        <source>0 - 1 В</source>
        <translation>0 - 1 V</translation>
    </message>
    <message>
        <source>Блок %1 не содержит номера модуля (%2)</source>
        <translation>Block %1 holds no module number (%2)</translation>
    </message>
    <message>
        <source>min шкалы</source>
        <translation>scale min</translation>
    </message>
    <message>
        <source>max шкалы</source>
        <translation>scale max</translation>
    </message>
    <message>
        <source>уставка 1</source>
        <translation>setpoint 1</translation>
    </message>
    <message>
        <source>уставка 2</source>
        <translation>setpoint 2</translation>
    </message>
    <message>
        <source>Модуль %1, вход %2: поле «%3» не является числом: «%4»</source>
        <translation>Module %1, input %2: the field &quot;%3&quot; is not a number: &quot;%4&quot;</translation>
    </message>
    <message>
        <source>град.C</source>
        <translation>deg.C</translation>
    </message>
    <message>
        <source>град</source>
        <translation>deg</translation>
    </message>
    <message>
        <source>и</source>
        <translation>n</translation>
    </message>
    <message>
        <source>п</source>
        <translation>f</translation>
    </message>
    <message>
        <source>о</source>
        <translation>b</translation>
    </message>
    <message>
        <source>к</source>
        <translation>c</translation>
    </message>
    <message>
        <source>норма</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>Модуль</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Тип </source>
        <translation>Type </translation>
    </message>
    <message>
        <source>Модуль %1</source>
        <translation>Module %1</translation>
    </message>
    <message>
        <source>отсутствует</source>
        <translation>absent</translation>
    </message>
    <message>
        <source>Тип %1</source>
        <translation>Type %1</translation>
    </message>
    <message>
        <source> Ошибка ввода </source>
        <translation> Input error </translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Модуль %1: блок параметров содержит номер модуля %2</source>
        <translation>Module %1: the parameter block holds module number %2</translation>
    </message>
    <message>
        <source>%1 не является обычным файлом</source>
        <translation>%1 is not a regular file</translation>
    </message>
    <message>
        <source>%1 является символической ссылкой</source>
        <translation>%1 is a symbolic link</translation>
    </message>
    <message>
        <source>Файл %1 не является файлом конфигурации ZELT-3: размер %2 байт, ожидается %3</source>
        <translation>The file %1 is not a ZELT-3 configuration file: its size is %2 bytes, %3 expected</translation>
    </message>
    <message>
        <source>Файл %1 не является файлом конфигурации ZELT-3: %2</source>
        <translation>The file %1 is not a ZELT-3 configuration file: %2</translation>
    </message>
</context>
<context>
    <name>dialogs</name>
    <message>
        <source>Настройка СОМ-порта</source>
        <translation>COM port setup</translation>
    </message>
    <message>
        <source>СОМ-порт</source>
        <translation>COM port</translation>
    </message>
    <message>
        <source>Скорость(бит/с):</source>
        <translation>Speed (bit/s):</translation>
    </message>
    <message>
        <source>Четность:</source>
        <translation>Parity:</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>нечет</source>
        <translation>odd</translation>
    </message>
    <message>
        <source>чет</source>
        <translation>even</translation>
    </message>
    <message>
        <source>Стоповые биты:</source>
        <translation>Stop bits:</translation>
    </message>
    <message>
        <source>Настройка обмена</source>
        <translation>Exchange setup</translation>
    </message>
    <message>
        <source>Задержка после переключ
на передачу</source>
        <translation>Delay after switching
to transmit</translation>
    </message>
    <message>
        <source>Повторы на 1 этапе</source>
        <translation>Retries, stage 1</translation>
    </message>
    <message>
        <source>Повторы на 2-м этапе</source>
        <translation>Retries, stage 2</translation>
    </message>
    <message>
        <source>Интервал работы таймера цикла (мс)</source>
        <translation>Polling timer interval (ms)</translation>
    </message>
    <message>
        <source>Введите пароль и нажмите &lt;Enter&gt;</source>
        <translation>Enter the password and press &lt;Enter&gt;</translation>
    </message>
    <message>
        <source>Внимание! Замена пароля!</source>
        <translation>Attention! Password change!</translation>
    </message>
    <message>
        <source>Пароль - цифровой</source>
        <translation>The password is a number</translation>
    </message>
    <message>
        <source>Будьте внимательнее при вводе</source>
        <translation>Please type more carefully</translation>
    </message>
    <message>
        <source>Пароль не заменен</source>
        <translation>Password not changed</translation>
    </message>
    <message>
        <source>Введите число не более 65535</source>
        <translation>Enter a number up to 65535</translation>
    </message>
    <message>
        <source>Файл не удается создать</source>
        <translation>The file cannot be created</translation>
    </message>
    <message>
        <source>Пароль заменен!</source>
        <translation>Password changed!</translation>
    </message>
    <message>
        <source>калибровка закончена</source>
        <translation>calibration finished</translation>
    </message>
    <message>
        <source>Подтверждение</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>град.C</source>
        <translation>deg.C</translation>
    </message>
    <message>
        <source>Внимание! Сейчас будет произведена калибровка
начала шкалы измерения 
Убедитесь, подан ли на вход сигнал,
соответствующий началу шкалы?</source>
        <translation>Attention! The start of the measuring scale
is about to be calibrated 
Is the input fed with the signal
of the start of the scale?</translation>
    </message>
    <message>
        <source>Внимание! Сейчас будет произведена калибровка
конца шкалы измерения 
Убедитесь, подан ли на вход сигнал,
соответствующий концу шкалы?</source>
        <translation>Attention! The end of the measuring scale
is about to be calibrated 
Is the input fed with the signal
of the end of the scale?</translation>
    </message>
    <message>
        <source>Подтвердите готовность к калибровке шкалы</source>
        <translation>Confirm you are ready to calibrate the scale</translation>
    </message>
    <message>
        <source>Калибровка аналоговых входов ZELT</source>
        <translation>ZELT analog input calibration</translation>
    </message>
    <message>
        <source>Пуск и остановка таймера</source>
        <translation>Start and stop the timer</translation>
    </message>
    <message>
        <source>запущен таймер</source>
        <translation>timer running</translation>
    </message>
    <message>
        <source>Модуль</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Вход %1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>Тхс</source>
        <translation>Tcj</translation>
    </message>
    <message>
        <source>режим калибровки входа</source>
        <translation>input calibration mode</translation>
    </message>
    <message>
        <source>Программирование ZELT</source>
        <translation>ZELT programming</translation>
    </message>
    <message>
        <source>ошибка</source>
        <translation>error</translation>
    </message>
    <message>
        <source>    №     входа</source>
        <translation>   No.</translation>
    </message>
    <message>
        <source>технолог. позиция</source>
        <translation>process tag</translation>
    </message>
    <message>
        <source>входной сигнал</source>
        <translation>input signal</translation>
    </message>
    <message>
        <source>шкала</source>
        <translation>scale</translation>
    </message>
    <message>
        <source>размерн.</source>
        <translation>unit</translation>
    </message>
    <message>
        <source>  min шкалы</source>
        <translation>  scale min</translation>
    </message>
    <message>
        <source>max шкалы</source>
        <translation>scale max</translation>
    </message>
    <message>
        <source>  тип уставки</source>
        <translation>  SP type</translation>
    </message>
    <message>
        <source>уставка 1</source>
        <translation>setpoint 1</translation>
    </message>
    <message>
        <source>уставка 2</source>
        <translation>setpoint 2</translation>
    </message>
    <message>
        <source>    зона нечувст.,%.</source>
        <translation>    dead zone, %</translation>
    </message>
    <message>
        <source>ввод текстового реквизита выхода</source>
        <translation>enter the text tag of the input</translation>
    </message>
    <message>
        <source>Ошибка программирования </source>
        <translation>Programming error </translation>
    </message>
    <message>
        <source>Закончить?</source>
        <translation>Finish?</translation>
    </message>
    <message>
        <source>Подтвердите окончание программирования</source>
        <translation>Confirm the end of programming</translation>
    </message>
    <message>
        <source>База  была изменена. Передать в прибор?</source>
        <translation>The data were changed. Send them to the device?</translation>
    </message>
    <message>
        <source>Подтвердите передачу базы данных</source>
        <translation>Confirm sending the data</translation>
    </message>
    <message>
        <source> Ошибка ввода шкал </source>
        <translation> Scale input error </translation>
    </message>
    <message>
        <source> Несоответствие уставки 1 диапазону шкал</source>
        <translation> Setpoint 1 outside the scale</translation>
    </message>
    <message>
        <source> Несоответствие уставки 2 диапазону шкал</source>
        <translation> Setpoint 2 outside the scale</translation>
    </message>
    <message>
        <source> Несоответствие типа уставки введенным значениям уставок</source>
        <translation> Setpoint type does not fit the setpoints entered</translation>
    </message>
    <message>
        <source>Данные переданы. Запросить подтверждение?</source>
        <translation>Data sent. Ask for a confirmation?</translation>
    </message>
    <message>
        <source>Подтвердите необходимость запроса</source>
        <translation>Confirm the request</translation>
    </message>
    <message>
        <source>Тип %1</source>
        <translation>Type %1</translation>
    </message>
    <message>
        <source>Скорость и формат задает сервер (tcp://узел:порт)</source>
        <translation>The server sets speed and format (tcp://host:port)</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Повторите новый пароль:</source>
        <translation>Type the new password again:</translation>
    </message>
    <message>
        <source>Новый пароль (число от 0 до 65535):</source>
        <translation>New password (a number from 0 to 65535):</translation>
    </message>
    <message>
        <source>Введите пароль и нажмите &lt;Enter&gt;
(пустой пароль - только просмотр):</source>
        <translation>Enter the password and press &lt;Enter&gt;
(empty password: viewing only):</translation>
    </message>
    <message>
        <source>Пароли не совпадают</source>
        <translation>The passwords do not match</translation>
    </message>
    <message>
        <source>Параметры обмена</source>
        <translation>Exchange settings</translation>
    </message>
</context>
<context>
    <name>gateway</name>
    <message>
        <source>запись 0x%1 клиентом %2</source>
        <translation>write 0x%1 by client %2</translation>
    </message>
</context>
<context>
    <name>history</name>
    <message>
        <source>состояние входа</source>
        <translation>input state</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>снова отвечает</source>
        <translation>answers again</translation>
    </message>
    <message>
        <source>порт потерян</source>
        <translation>port lost</translation>
    </message>
    <message>
        <source>порт снова работает</source>
        <translation>port works again</translation>
    </message>
    <message>
        <source>номер изменен</source>
        <translation>number changed</translation>
    </message>
    <message>
        <source>конфигурация записана</source>
        <translation>configuration written</translation>
    </message>
    <message>
        <source>квитирование</source>
        <translation>acknowledgement</translation>
    </message>
    <message>
        <source>запись по сети</source>
        <translation>write over the network</translation>
    </message>
    <message>
        <source>авария</source>
        <translation>alarm</translation>
    </message>
    <message>
        <source>предупреждение</source>
        <translation>warning</translation>
    </message>
    <message>
        <source>связь</source>
        <translation>link</translation>
    </message>
    <message>
        <source>информация</source>
        <translation>information</translation>
    </message>
</context>
<context>
    <name>linewatch</name>
    <message>
        <source>неверный номер устройства: %1 (допустимо 1-31)</source>
        <translation>wrong device number: %1 (1-31 allowed)</translation>
    </message>
    <message>
        <source>не определен тип прибора</source>
        <translation>device type unknown</translation>
    </message>
    <message>
        <source>не ZELT (код %1)</source>
        <translation>not a ZELT (code %1)</translation>
    </message>
    <message>
        <source>отвечает</source>
        <translation>answers</translation>
    </message>
    <message>
        <source>нет ответа с %1</source>
        <translation>no answer since %1</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>устройство %1 снова отвечает</source>
        <translation>device %1 answers again</translation>
    </message>
    <message>
        <source>устройство %1 не отвечает</source>
        <translation>device %1 does not answer</translation>
    </message>
    <message>
        <source>порт потерян</source>
        <translation>port lost</translation>
    </message>
    <message>
        <source>порт %1 не открыт</source>
        <translation>port %1 not open</translation>
    </message>
    <message>
        <source>порт %1: %2</source>
        <translation>port %1: %2</translation>
    </message>
    <message>
        <source>порт работает</source>
        <translation>port works</translation>
    </message>
    <message>
        <source>порт %1 снова работает</source>
        <translation>port %1 works again</translation>
    </message>
    <message>
        <source>уставка %1, %2</source>
        <translation>setpoint %1, %2</translation>
    </message>
    <message>
        <source>выше</source>
        <translation>above</translation>
    </message>
    <message>
        <source>ниже</source>
        <translation>below</translation>
    </message>
</context>
<context>
    <name>link</name>
    <message>
        <source>COM-порт отключен. Проверьте оборудование, перезапустите программу.</source>
        <translation>The COM port is disconnected. Check the hardware and restart the program.</translation>
    </message>
    <message>
        <source>нет доступа к порту: добавьте пользователя в группу dialout и войдите заново</source>
        <translation>no access to the port: add the user to the group dialout and log in again</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>устройство </source>
        <translation>device </translation>
    </message>
    <message>
        <source> Идет запись базы данных. Ждите.</source>
        <translation> Writing the data. Please wait.</translation>
    </message>
    <message>
        <source> ошибка приема данных </source>
        <translation> receive error </translation>
    </message>
    <message>
        <source> тайм-аут приема данных</source>
        <translation> receive time-out</translation>
    </message>
    <message>
        <source> не отвечает на запрос</source>
        <translation> does not answer</translation>
    </message>
    <message>
        <source> ошибка контрольной суммы</source>
        <translation> checksum error</translation>
    </message>
    <message>
        <source> невозможно открыть последовательный порт </source>
        <translation> the serial port cannot be opened </translation>
    </message>
    <message>
        <source>вероятно, порт не настроен</source>
        <translation>the port is probably not set up</translation>
    </message>
    <message>
        <source>сбой настройки порта при выключении прибора</source>
        <translation>port setup failed while the device was off</translation>
    </message>
    <message>
        <source>ошибка настройки порта</source>
        <translation>port setup error</translation>
    </message>
    <message>
        <source>Не выбран COM-порт.</source>
        <translation>No COM port chosen.</translation>
    </message>
    <message>
        <source> ошибка порта: </source>
        <translation> port error: </translation>
    </message>
    <message>
        <source> ошибка обмена </source>
        <translation> exchange error </translation>
    </message>
    <message>
        <source>Подтверждение</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>неверная длина данных</source>
        <translation>wrong data length</translation>
    </message>
    <message>
        <source>запись списка размерностей</source>
        <translation>unit list write</translation>
    </message>
    <message>
        <source>чтение списка размерностей</source>
        <translation>unit list read</translation>
    </message>
    <message>
        <source>запись блока модуля %1</source>
        <translation>module %1 block write</translation>
    </message>
    <message>
        <source>чтение блока модуля %1</source>
        <translation>module %1 block read</translation>
    </message>
    <message>
        <source>запись блока 0x%1</source>
        <translation>block 0x%1 write</translation>
    </message>
    <message>
        <source>чтение блока 0x%1</source>
        <translation>block 0x%1 read</translation>
    </message>
    <message>
        <source>значение канала Тхс модуля %1</source>
        <translation>cold junction value of module %1</translation>
    </message>
    <message>
        <source>значение входа %1</source>
        <translation>value of input %1</translation>
    </message>
    <message>
        <source>значения входов %1..%2</source>
        <translation>values of inputs %1..%2</translation>
    </message>
    <message>
        <source>значения: канал %1, число %2</source>
        <translation>values: channel %1, count %2</translation>
    </message>
    <message>
        <source>модуль %1, вход %2</source>
        <translation>module %1, input %2</translation>
    </message>
    <message>
        <source>режим калибровки вкл.: </source>
        <translation>calibration mode on: </translation>
    </message>
    <message>
        <source>режим калибровки выкл.: </source>
        <translation>calibration mode off: </translation>
    </message>
    <message>
        <source>калибровка начала шкалы: </source>
        <translation>scale start calibration: </translation>
    </message>
    <message>
        <source>калибровка конца шкалы: </source>
        <translation>scale end calibration: </translation>
    </message>
    <message>
        <source>запись катушки %1%2</source>
        <translation>coil %1%2 write</translation>
    </message>
    <message>
        <source>неполный кадр</source>
        <translation>incomplete frame</translation>
    </message>
    <message>
        <source>кадр функции 0x%1 без данных</source>
        <translation>frame of function 0x%1 without data</translation>
    </message>
    <message>
        <source>идентификация</source>
        <translation>identify</translation>
    </message>
    <message>
        <source>подтверждение</source>
        <translation>confirmation</translation>
    </message>
    <message>
        <source>установка времени</source>
        <translation>time set</translation>
    </message>
    <message>
        <source>функция 0x%1</source>
        <translation>function 0x%1</translation>
    </message>
    <message>
        <source>отправлен</source>
        <translation>sent</translation>
    </message>
    <message>
        <source>ответ</source>
        <translation>reply</translation>
    </message>
    <message>
        <source>не отправлен: функция не разрешена</source>
        <translation>not sent: function not allowed</translation>
    </message>
    <message>
        <source>исключение 01</source>
        <translation>exception 01</translation>
    </message>
    <message>
        <source>исключение 06: идет запись базы данных</source>
        <translation>exception 06: the database is being written</translation>
    </message>
    <message>
        <source>чужой заголовок</source>
        <translation>foreign header</translation>
    </message>
    <message>
        <source>неполный ответ</source>
        <translation>incomplete reply</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>ошибка CRC</source>
        <translation>CRC error</translation>
    </message>
    <message>
        <source>не отправлен: порт не открыт</source>
        <translation>not sent: port not open</translation>
    </message>
    <message>
        <source>не отправлен: ошибка порта</source>
        <translation>not sent: port error</translation>
    </message>
    <message>
        <source>ошибка порта</source>
        <translation>port error</translation>
    </message>
    <message>
        <source>исключение </source>
        <translation>exception </translation>
    </message>
    <message>
        <source>статус %1</source>
        <translation>status %1</translation>
    </message>
    <message>
        <source>отброшено %1 байт</source>
        <translation>%1 bytes discarded</translation>
    </message>
    <message>
        <source>соединение с %1:%2: %3</source>
        <translation>connection to %1:%2: %3</translation>
    </message>
    <message>
        <source>сервер %1:%2 закрыл соединение</source>
        <translation>the server %1:%2 closed the connection</translation>
    </message>
    <message>
        <source>адрес сервера должен быть вида tcp://узел:порт</source>
        <translation>the server address must be tcp://host:port</translation>
    </message>
    <message>
        <source>порт не открыт</source>
        <translation>the port is not open</translation>
    </message>
    <message>
        <source>нет соединения с %1:%2 за %3 с</source>
        <translation>no connection to %1:%2 within %3 s</translation>
    </message>
    <message>
        <source>сервер %1:%2 не принимает данные</source>
        <translation>the server %1:%2 does not take data</translation>
    </message>
    <message>
        <source>порт не найден</source>
        <translation>port not found</translation>
    </message>
    <message>
        <source>нет прав на порт или он занят</source>
        <translation>no rights to the port, or it is busy</translation>
    </message>
    <message>
        <source>порт уже открыт</source>
        <translation>port already open</translation>
    </message>
    <message>
        <source>порт не принимает эти настройки</source>
        <translation>the port does not take these settings</translation>
    </message>
    <message>
        <source>порт не открывается</source>
        <translation>the port does not open</translation>
    </message>
</context>
<context>
    <name>mainwindow</name>
    <message>
        <source>нет имитатора линии %1</source>
        <translation>no line simulator %1</translation>
    </message>
    <message>
        <source>нет описания демо-линии %1</source>
        <translation>no demo line description %1</translation>
    </message>
    <message>
        <source>имитатор линии не запускается: %1</source>
        <translation>the line simulator does not start: %1</translation>
    </message>
    <message>
        <source>имитатор линии не сообщил свой порт (код %1)</source>
        <translation>the line simulator gave no port (code %1)</translation>
    </message>
    <message>
        <source>имитатор линии не сообщил свой порт</source>
        <translation>the line simulator gave no port</translation>
    </message>
    <message>
        <source>Работа закончена</source>
        <translation>Work finished</translation>
    </message>
    <message>
        <source>Подтверждение</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Сервисная программа ZELT-3
Версия %1

Qt %2</source>
        <translation>ZELT-3 service program
Version %1

Qt %2</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Файлы типа .zelt (*.zelt);;Все файлы (*)</source>
        <translation>Files of type .zelt (*.zelt);;All files (*)</translation>
    </message>
    <message>
        <source>Режим работы с файлом </source>
        <translation>Working with file </translation>
    </message>
    <message>
        <source>Создание файла конфигурации</source>
        <translation>Create a configuration file</translation>
    </message>
    <message>
        <source>Неверно задано имя файла</source>
        <translation>Wrong file name</translation>
    </message>
    <message>
        <source>задание имени файла</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Файл с таким именем существует.
Создать его заново?</source>
        <translation>A file of this name exists.
Create it anew?</translation>
    </message>
    <message>
        <source>Создание файла</source>
        <translation>Creating a file</translation>
    </message>
    <message>
        <source>Файл конфигурации не удается создать</source>
        <translation>The configuration file cannot be created</translation>
    </message>
    <message>
        <source>Создан файл конфигурации </source>
        <translation>Configuration file created </translation>
    </message>
    <message>
        <source>Открытие файла конфигурации</source>
        <translation>Open a configuration file</translation>
    </message>
    <message>
        <source>Файл не удается открыть</source>
        <translation>The file cannot be opened</translation>
    </message>
    <message>
        <source>Открытие файла</source>
        <translation>Opening a file</translation>
    </message>
    <message>
        <source>Cохранение данных в файл</source>
        <translation>Saving data to a file</translation>
    </message>
    <message>
        <source>Файл с таким именем существует.
Заменить?</source>
        <translation>A file of this name exists.
Replace it?</translation>
    </message>
    <message>
        <source>Сохранение файла</source>
        <translation>Saving a file</translation>
    </message>
    <message>
        <source>Файл  не удается создать</source>
        <translation>The file cannot be created</translation>
    </message>
    <message>
        <source>Сервисная программа ZELT-3</source>
        <translation>ZELT-3 service program</translation>
    </message>
    <message>
        <source>Устр. №</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Изм. № устр.</source>
        <translation>New number</translation>
    </message>
    <message>
        <source>    Редактирование   </source>
        <translation>    Editing   </translation>
    </message>
    <message>
        <source>списка размерностей аналоговых сигналов</source>
        <translation>the unit list of the analog signals</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>По умолчанию</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Пуск и остановка таймера</source>
        <translation>Start and stop the timer</translation>
    </message>
    <message>
        <source>запущен таймер</source>
        <translation>timer running</translation>
    </message>
    <message>
        <source>Режим работы с файлом</source>
        <translation>Working with a file</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Открыть файл конфигурации</source>
        <translation>Open a configuration file</translation>
    </message>
    <message>
        <source>Сохранить как ...</source>
        <translation>Save as ...</translation>
    </message>
    <message>
        <source>Сохранить схему</source>
        <translation>Save the configuration</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Ввод с СОМ-порта</source>
        <translation>Read from COM port</translation>
    </message>
    <message>
        <source>Вывод на СОМ-порт</source>
        <translation>Write to COM port</translation>
    </message>
    <message>
        <source>Настройка СОМ порта</source>
        <translation>COM port setup</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Замена пароля</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>Файл            </source>
        <translation>File            </translation>
    </message>
    <message>
        <source>Порт   </source>
        <translation>Port   </translation>
    </message>
    <message>
        <source>         Пароль</source>
        <translation>         Password</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Модуль</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>отсутствует</source>
        <translation>absent</translation>
    </message>
    <message>
        <source>Вход %1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>Введенный пароль неверен</source>
        <translation>The password entered is wrong</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Ваш уровень доступа не позволяет
менять пароль</source>
        <translation>Your access level does not allow
changing the password</translation>
    </message>
    <message>
        <source>Будете менять пароль?</source>
        <translation>Change the password?</translation>
    </message>
    <message>
        <source>Подтвердите замену пароля</source>
        <translation>Confirm the password change</translation>
    </message>
    <message>
        <source>Ошибочные данные </source>
        <translation>Wrong data </translation>
    </message>
    <message>
        <source>
Данные не считаны</source>
        <translation>
No data read</translation>
    </message>
    <message>
        <source>База по модулю %1 была изменена.Сохранить?</source>
        <translation>The data of module %1 were changed. Save them?</translation>
    </message>
    <message>
        <source>Подтвердите сохранение базы данных</source>
        <translation>Confirm saving the data</translation>
    </message>
    <message>
        <source>Ошибочно введена размерность</source>
        <translation>Wrong unit name</translation>
    </message>
    <message>
        <source>Ваш уровень доступа не позволяет
редактировать список размерностей</source>
        <translation>Your access level does not allow
editing the unit list</translation>
    </message>
    <message>
        <source>Данные переданы. Запросить подтверждение?</source>
        <translation>Data sent. Ask for a confirmation?</translation>
    </message>
    <message>
        <source>Подтвердите необходимость запроса</source>
        <translation>Confirm the request</translation>
    </message>
    <message>
        <source>программирование закончено с ошибкой</source>
        <translation>programming finished with an error</translation>
    </message>
    <message>
        <source>программирование закончено</source>
        <translation>programming finished</translation>
    </message>
    <message>
        <source>устройство %1</source>
        <translation>device %1</translation>
    </message>
    <message>
        <source>Сравнить с устройством</source>
        <translation>Compare with the device</translation>
    </message>
    <message>
        <source>Резервные копии...</source>
        <translation>Backups...</translation>
    </message>
    <message>
        <source>Экспорт...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Печать...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>Конфигурация устройства %1 не считана:
%2</source>
        <translation>The configuration of device %1 was not read:
%2</translation>
    </message>
    <message>
        <source>Устройство %1 и %2</source>
        <translation>Device %1 and %2</translation>
    </message>
    <message>
        <source>файл </source>
        <translation>file </translation>
    </message>
    <message>
        <source>база программы</source>
        <translation>the program&apos;s data</translation>
    </message>
    <message>
        <source>в устройстве</source>
        <translation>in the device</translation>
    </message>
    <message>
        <source>в файле</source>
        <translation>in the file</translation>
    </message>
    <message>
        <source>в программе</source>
        <translation>in the program</translation>
    </message>
    <message>
        <source>Таблица CSV (*.csv);;JSON (*.json);;Лист PDF (*.pdf)</source>
        <translation>CSV table (*.csv);;JSON (*.json);;PDF sheet (*.pdf)</translation>
    </message>
    <message>
        <source>Экспорт конфигурации</source>
        <translation>Export the configuration</translation>
    </message>
    <message>
        <source>Неверно задано имя файла
Расширение: .csv, .json или .pdf</source>
        <translation>Wrong file name
Extension: .csv, .json or .pdf</translation>
    </message>
    <message>
        <source>Экспорт</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Файл %1 не удается создать
%2</source>
        <translation>The file %1 cannot be created
%2</translation>
    </message>
    <message>
        <source>Конфигурация записана в файл </source>
        <translation>Configuration written to the file </translation>
    </message>
    <message>
        <source>Конфигурация устройства %1</source>
        <translation>Configuration of device %1</translation>
    </message>
    <message>
        <source>Печать не выполнена</source>
        <translation>Nothing printed</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Поиск устройств</source>
        <translation>Find devices</translation>
    </message>
    <message>
        <source>Файл пароля не читается: %1
Полный доступ невозможен, пока на его месте не будет обычного файла</source>
        <translation>The password file is not read: %1
Full access is not possible until a regular file takes its place</translation>
    </message>
    <message>
        <source>Файл пароля %1 скопирован в %2.
Дальше действует только он.</source>
        <translation>The password file %1 was copied to %2.
From now on only that one counts.</translation>
    </message>
    <message>
        <source>Файл пароля %1 не удается скопировать в %2: %3</source>
        <translation>The password file %1 cannot be copied to %2: %3</translation>
    </message>
    <message>
        <source>Запись значений в файл...</source>
        <translation>Log values to file...</translation>
    </message>
    <message>
        <source>Каждое чтение значений записывается в файл CSV (UTF-8)</source>
        <translation>Every read of the values is written to a CSV file (UTF-8)</translation>
    </message>
    <message>
        <source>Монитор обмена</source>
        <translation>Traffic monitor</translation>
    </message>
    <message>
        <source>Тренды</source>
        <translation>Trends</translation>
    </message>
    <message>
        <source>Щелчок: вход на график &quot;Тренды&quot;</source>
        <translation>Click: the input on the &quot;Trends&quot; chart</translation>
    </message>
    <message>
        <source>Запись значений в файл остановлена:
</source>
        <translation>Logging of values stopped:
</translation>
    </message>
    <message>
        <source>Запись значений в файл</source>
        <translation>Log values to file</translation>
    </message>
    <message>
        <source>значения.csv</source>
        <translation>values.csv</translation>
    </message>
    <message>
        <source>CSV, UTF-8 (*.csv);;Все файлы (*)</source>
        <translation>CSV, UTF-8 (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Не удалось открыть файл </source>
        <translation>Cannot open the file </translation>
    </message>
    <message>
        <source>Запись значений в файл </source>
        <translation>Logging of values to </translation>
    </message>
    <message>
        <source> остановлена: </source>
        <translation> stopped: </translation>
    </message>
    <message>
        <source>порт %1, %2 бит/с, 8%3%4</source>
        <translation>port %1, %2 bit/s, 8%3%4</translation>
    </message>
    <message>
        <source>доступ: полный</source>
        <translation>access: full</translation>
    </message>
    <message>
        <source>доступ: просмотр</source>
        <translation>access: view</translation>
    </message>
    <message>
        <source>прочитано в %1</source>
        <translation>read at %1</translation>
    </message>
    <message>
        <source>обмен с устройством %1...</source>
        <translation>talking to device %1...</translation>
    </message>
    <message>
        <source>порт не выбран</source>
        <translation>no port chosen</translation>
    </message>
    <message>
        <source>не прочитано</source>
        <translation>not read</translation>
    </message>
    <message>
        <source>Обзор линии</source>
        <translation>Line overview</translation>
    </message>
    <message>
        <source>Журнал событий</source>
        <translation>Event journal</translation>
    </message>
    <message>
        <source>История значений и журнал событий отключены: %1.
Опрос продолжается; запись возобновится сама, когда файл снова можно будет записать.</source>
        <translation>Value history and event journal are off: %1.
Polling goes on; recording resumes by itself once the file can be written again.</translation>
    </message>
    <message>
        <source>Файл истории был поврежден и сохранен как %1; начат новый.</source>
        <translation>The history file was damaged and kept as %1; a new one was started.</translation>
    </message>
    <message>
        <source>неквитированных тревог: %1</source>
        <translation>unacknowledged alarms: %1</translation>
    </message>
    <message>
        <source>устройство %1 получило номер %2</source>
        <translation>device %1 got number %2</translation>
    </message>
    <message>
        <source>конфигурация записана и проверена</source>
        <translation>configuration written and verified</translation>
    </message>
    <message>
        <source>; резервная копия: %1</source>
        <translation>; backup: %1</translation>
    </message>
    <message>
        <source>Номер %1 уже занят устройством на линии. Номер не изменен.</source>
        <translation>Number %1 is taken by a device on the line. The number is not changed.</translation>
    </message>
    <message>
        <source>Изменить номер устройства %1 на %2?</source>
        <translation>Change the number of device %1 to %2?</translation>
    </message>
    <message>
        <source>Изменение номера</source>
        <translation>Number change</translation>
    </message>
    <message>
        <source>Номер устройства изменен: %1 → %2</source>
        <translation>Device number changed: %1 → %2</translation>
    </message>
    <message>
        <source>устройство отвечает под номером %1</source>
        <translation>the device answers at number %1</translation>
    </message>
    <message>
        <source>устройство не отвечает ни под номером %1, ни под номером %2</source>
        <translation>the device answers neither at number %1 nor at number %2</translation>
    </message>
    <message>
        <source>Изменение номера %1 → %2 не подтверждено: </source>
        <translation>The number change %1 → %2 is not confirmed: </translation>
    </message>
    <message>
        <source>Идет запись в устройство. Прервать после текущего модуля?</source>
        <translation>Writing to the device. Stop after the current module?</translation>
    </message>
    <message>
        <source>Запись в устройство</source>
        <translation>Writing to the device</translation>
    </message>
    <message>
        <source>Прервано: </source>
        <translation>Stopped: </translation>
    </message>
    <message>
        <source>ни один модуль не записан</source>
        <translation>no module written</translation>
    </message>
    <message>
        <source>записан %1</source>
        <translation>%1 written</translation>
    </message>
    <message>
        <source>записаны %1</source>
        <translation>%1 written</translation>
    </message>
    <message>
        <source>%1 не записан</source>
        <translation>%1 not written</translation>
    </message>
    <message>
        <source>%1 не записаны</source>
        <translation>%1 not written</translation>
    </message>
    <message>
        <source>Открыть порт снова</source>
        <translation>Reopen the port</translation>
    </message>
    <message>
        <source>Связь с портом %1 потеряна.
Опрос остановлен, данные в окне сохранены.
Проверьте подключение; когда порт снова появится, откройте его кнопкой «Открыть порт снова» в строке состояния или через «Настройка СОМ порта».</source>
        <translation>The connection to port %1 is lost.
Polling stopped; the data in the window are kept.
Check the connection; when the port is back, open it with «Reopen the port» in the status bar or through «COM port setup».</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Запись: подготовка</source>
        <translation>Writing: preparing</translation>
    </message>
    <message>
        <source>Запись: модуль %1 из %2</source>
        <translation>Writing: module %1 of %2</translation>
    </message>
    <message>
        <source>Остановка после текущего модуля...</source>
        <translation>Stopping after the current module...</translation>
    </message>
    <message>
        <source>не открывается</source>
        <translation>does not open</translation>
    </message>
    <message>
        <source>снова доступен</source>
        <translation>available again</translation>
    </message>
    <message>
        <source>ожидание подключения</source>
        <translation>waiting for it</translation>
    </message>
    <message>
        <source>порт %1 потерян</source>
        <translation>port %1 lost</translation>
    </message>
    <message>
        <source>данные из файла</source>
        <translation>data from a file</translation>
    </message>
    <message>
        <source>тревоги: %1</source>
        <translation>alarms: %1</translation>
    </message>
</context>
<context>
    <name>monitor</name>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Напр.</source>
        <translation>Dir.</translation>
    </message>
    <message>
        <source>Устр.</source>
        <translation>Dev.</translation>
    </message>
    <message>
        <source>Функция</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>Содержание</source>
        <translation>Meaning</translation>
    </message>
    <message>
        <source>Длина</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Монитор обмена</source>
        <translation>Traffic monitor</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Устройство:</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>все</source>
        <translation>all</translation>
    </message>
    <message>
        <source>только ошибки</source>
        <translation>failures only</translation>
    </message>
    <message>
        <source>Сохранить текст...</source>
        <translation>Save text...</translation>
    </message>
    <message>
        <source>Сохранить CSV...</source>
        <translation>Save CSV...</translation>
    </message>
    <message>
        <source>Байты выбранного кадра</source>
        <translation>Bytes of the selected frame</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>кадров: %1 (хранится до %2)</source>
        <translation>frames: %1 (up to %2 kept)</translation>
    </message>
    <message>
        <source>%1 %2  устройство %3  %4  [%5]
</source>
        <translation>%1 %2  device %3  %4  [%5]
</translation>
    </message>
    <message>
        <source>(нет байтов)
</source>
        <translation>(no bytes)
</translation>
    </message>
    <message>
        <source>Сохранить кадры как CSV</source>
        <translation>Save frames as CSV</translation>
    </message>
    <message>
        <source>обмен.csv</source>
        <translation>traffic.csv</translation>
    </message>
    <message>
        <source>CSV, UTF-8 (*.csv);;Все файлы (*)</source>
        <translation>CSV, UTF-8 (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Сохранить кадры как текст</source>
        <translation>Save frames as text</translation>
    </message>
    <message>
        <source>обмен.txt</source>
        <translation>traffic.txt</translation>
    </message>
    <message>
        <source>Текст, UTF-8 (*.txt);;Все файлы (*)</source>
        <translation>Text, UTF-8 (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Файл с таким именем существует.
Заменить?</source>
        <translation>A file of this name exists.
Replace it?</translation>
    </message>
    <message>
        <source>Сохранение файла</source>
        <translation>Saving a file</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл </source>
        <translation>Cannot save the file </translation>
    </message>
    <message>
        <source>%1 %2 устр. %3 функция %4  %5  длина %6  %7
    %8
</source>
        <translation>%1 %2 dev. %3 function %4  %5  length %6  %7
    %8
</translation>
    </message>
    <message>
        <source>время</source>
        <translation>time</translation>
    </message>
    <message>
        <source>направление</source>
        <translation>direction</translation>
    </message>
    <message>
        <source>устройство</source>
        <translation>device</translation>
    </message>
    <message>
        <source>функция</source>
        <translation>function</translation>
    </message>
    <message>
        <source>содержание</source>
        <translation>meaning</translation>
    </message>
    <message>
        <source>длина</source>
        <translation>length</translation>
    </message>
    <message>
        <source>код</source>
        <translation>code</translation>
    </message>
    <message>
        <source>результат</source>
        <translation>result</translation>
    </message>
    <message>
        <source>байты</source>
        <translation>bytes</translation>
    </message>
    <message>
        <source>запрос</source>
        <translation>request</translation>
    </message>
    <message>
        <source>ответ</source>
        <translation>reply</translation>
    </message>
</context>
<context>
    <name>scan</name>
    <message>
        <source>нечет</source>
        <translation>odd</translation>
    </message>
    <message>
        <source>чет</source>
        <translation>even</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>%1 бит/с, четность %2, стоповых бит %3</source>
        <translation>%1 bit/s, parity %2, stop bits %3</translation>
    </message>
    <message>
        <source>Поиск устройств</source>
        <translation>Find devices</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Определить настройки линии</source>
        <translation>Detect line settings</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Тип прибора</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>Модули</source>
        <translation>Modules</translation>
    </message>
    <message>
        <source>Номера с</source>
        <translation>Numbers from</translation>
    </message>
    <message>
        <source>по</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Двойной щелчок или Enter: выбрать устройство и прочитать его</source>
        <translation>Double-click or Enter: choose the device and read it</translation>
    </message>
    <message>
        <source>Скорость и формат линии за сервером задает сам сервер</source>
        <translation>The server sets the speed and format of the line behind it</translation>
    </message>
    <message>
        <source>Поиск на %1...</source>
        <translation>Searching on %1...</translation>
    </message>
    <message>
        <source>ответ не разобран (%1)</source>
        <translation>reply not understood (%1)</translation>
    </message>
    <message>
        <source>Поиск прерван</source>
        <translation>Search interrupted</translation>
    </message>
    <message>
        <source>Поиск закончен, найдено устройств: %1</source>
        <translation>Search finished, devices found: %1</translation>
    </message>
    <message>
        <source>Поиск остановлен, найдено устройств: %1</source>
        <translation>Search stopped, devices found: %1</translation>
    </message>
    <message>
        <source>Проверка: %1</source>
        <translation>Trying: %1</translation>
    </message>
    <message>
        <source>%1: порт не принимает этот формат</source>
        <translation>%1: the port does not take this format</translation>
    </message>
    <message>
        <source>только помехи</source>
        <translation>noise only</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>Ошибка порта: %1</source>
        <translation>Port error: %1</translation>
    </message>
    <message>
        <source>%1: ответило устройство %2</source>
        <translation>%1: device %2 answered</translation>
    </message>
    <message>
        <source>Найдены настройки: %1</source>
        <translation>Settings found: %1</translation>
    </message>
    <message>
        <source>Настройки линии: %1.
Применить их?</source>
        <translation>Line settings: %1.
Apply them?</translation>
    </message>
    <message>
        <source>Настройки не найдены</source>
        <translation>No settings found</translation>
    </message>
    <message>
        <source>Ни при одной настройке не ответило ни одно устройство</source>
        <translation>No device answered with any of the settings</translation>
    </message>
</context>
<context>
    <name>trends</name>
    <message>
        <source>Тренды</source>
        <translation>Trends</translation>
    </message>
    <message>
        <source>Значения за последний час</source>
        <translation>Values of the last hour</translation>
    </message>
    <message>
        <source>время</source>
        <translation>time</translation>
    </message>
    <message>
        <source>Весь график</source>
        <translation>Whole chart</translation>
    </message>
    <message>
        <source>Сохранить PNG...</source>
        <translation>Save PNG...</translation>
    </message>
    <message>
        <source>Входы:</source>
        <translation>Inputs:</translation>
    </message>
    <message>
        <source>%1.%2.%3  (нет данных)</source>
        <translation>%1.%2.%3  (no data)</translation>
    </message>
    <message>
        <source>вход %1</source>
        <translation>input %1</translation>
    </message>
    <message>
        <source>уставка 1</source>
        <translation>setpoint 1</translation>
    </message>
    <message>
        <source>уставка 2</source>
        <translation>setpoint 2</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save chart</translation>
    </message>
    <message>
        <source>тренды.png</source>
        <translation>trends.png</translation>
    </message>
    <message>
        <source>Изображение PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Файл с таким именем существует.
Заменить?</source>
        <translation>A file of this name exists.
Replace it?</translation>
    </message>
    <message>
        <source>Сохранение файла</source>
        <translation>Saving a file</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл </source>
        <translation>Cannot save the file </translation>
    </message>
    <message>
        <source>Увеличение: выделите область мышью; сдвиг: правая кнопка или стрелки</source>
        <translation>Zoom: drag a rectangle; pan: right mouse button or arrow keys</translation>
    </message>
    <message>
        <source>15 мин</source>
        <translation>15 min</translation>
    </message>
    <message>
        <source>1 ч</source>
        <translation>1 h</translation>
    </message>
    <message>
        <source>8 ч</source>
        <translation>8 h</translation>
    </message>
    <message>
        <source>24 ч</source>
        <translation>24 h</translation>
    </message>
    <message>
        <source>7 дней</source>
        <translation>7 days</translation>
    </message>
    <message>
        <source>другой...</source>
        <translation>other...</translation>
    </message>
    <message>
        <source>Диапазон:</source>
        <translation>Range:</translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 ч</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 дн.</source>
        <translation>%1 d</translation>
    </message>
    <message>
        <source>%1 — %2 (%3)</source>
        <translation>%1 — %2 (%3)</translation>
    </message>
    <message>
        <source>устр. %1 мод. %2 вход %3</source>
        <translation>dev. %1 mod. %2 input %3</translation>
    </message>
    <message>
        <source>Отметьте входы для графика; вход можно добавить и щелчком по его значению в окне модулей</source>
        <translation>Tick the inputs to plot; an input can also be added by clicking its value in the module panels</translation>
    </message>
</context>
<context>
    <name>valuelog</name>
    <message>
        <source>время</source>
        <translation>time</translation>
    </message>
    <message>
        <source>устройство</source>
        <translation>device</translation>
    </message>
    <message>
        <source>модуль</source>
        <translation>module</translation>
    </message>
    <message>
        <source>вход</source>
        <translation>input</translation>
    </message>
    <message>
        <source>позиция</source>
        <translation>tag</translation>
    </message>
    <message>
        <source>значение</source>
        <translation>value</translation>
    </message>
    <message>
        <source>единица</source>
        <translation>unit</translation>
    </message>
    <message>
        <source>состояние</source>
        <translation>state</translation>
    </message>
    <message>
        <source>файл не открыт</source>
        <translation>the file is not open</translation>
    </message>
</context>
<context>
    <name>zelt::dialogs::QtMessenger</name>
    <message>
        <source>Повтор</source>
        <translation>Retry</translation>
    </message>
</context>
<context>
    <name>zelt::history::HistoryStore</name>
    <message>
        <source>нет файла истории %1</source>
        <translation>no history file %1</translation>
    </message>
    <message>
        <source>не удалось создать папку %1; проверьте права на нее</source>
        <translation>cannot create the folder %1; check its permissions</translation>
    </message>
    <message>
        <source>файл истории %1 уже ведет другая копия программы; закройте ее</source>
        <translation>another copy of the program keeps the history file %1; close it</translation>
    </message>
    <message>
        <source>папка %1 закрыта для записи; проверьте права на нее</source>
        <translation>the folder %1 cannot be written; check its permissions</translation>
    </message>
    <message>
        <source>файл истории %1 поврежден</source>
        <translation>the history file %1 is damaged</translation>
    </message>
    <message>
        <source>файл истории %1 поврежден и не переименовывается</source>
        <translation>the history file %1 is damaged and cannot be renamed</translation>
    </message>
    <message>
        <source>файл истории %1 не удалось открыть</source>
        <translation>cannot open the history file %1</translation>
    </message>
    <message>
        <source>файл истории %1 создан более новой версией программы</source>
        <translation>the history file %1 was made by a newer version of the program</translation>
    </message>
    <message>
        <source>в файле %1 нет истории</source>
        <translation>the file %1 holds no history</translation>
    </message>
    <message>
        <source>История значений и журнал событий отключены: %1.
Опрос продолжается; запись возобновится сама, как только файл %2 снова можно будет записать (освободите место на диске, проверьте права на папку, закройте другую копию программы).</source>
        <translation>Value history and event journal are off: %1.
Polling goes on; recording resumes by itself as soon as the file %2 can be written again (free disk space, check the folder&apos;s permissions, close the other copy of the program).</translation>
    </message>
    <message>
        <source>ошибка записи</source>
        <translation>write error</translation>
    </message>
</context>
<context>
    <name>zelt::journal::AckDialog</name>
    <message>
        <source>Квитировать</source>
        <translation>Acknowledge</translation>
    </message>
    <message>
        <source>Отметить как просмотренные тревоги: %1</source>
        <translation>Mark alarms as seen: %1</translation>
    </message>
    <message>
        <source>Кто:</source>
        <translation>Who:</translation>
    </message>
    <message>
        <source>Комментарий:</source>
        <translation>Comment:</translation>
    </message>
</context>
<context>
    <name>zelt::journal::JournalWindow</name>
    <message>
        <source>Журнал событий</source>
        <translation>Event journal</translation>
    </message>
    <message>
        <source>все</source>
        <translation>all</translation>
    </message>
    <message>
        <source>состояния входов</source>
        <translation>input states</translation>
    </message>
    <message>
        <source>связь</source>
        <translation>link</translation>
    </message>
    <message>
        <source>записи и номера</source>
        <translation>writes and numbers</translation>
    </message>
    <message>
        <source>квитирования</source>
        <translation>acknowledgements</translation>
    </message>
    <message>
        <source>1 ч</source>
        <translation>1 h</translation>
    </message>
    <message>
        <source>24 ч</source>
        <translation>24 h</translation>
    </message>
    <message>
        <source>7 дней</source>
        <translation>7 days</translation>
    </message>
    <message>
        <source>30 дней</source>
        <translation>30 days</translation>
    </message>
    <message>
        <source>Квитировать</source>
        <translation>Acknowledge</translation>
    </message>
    <message>
        <source>Экспорт CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>Устройство:</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>Вид:</source>
        <translation>Kind:</translation>
    </message>
    <message>
        <source>За:</source>
        <translation>Span:</translation>
    </message>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Устр.</source>
        <translation>Dev.</translation>
    </message>
    <message>
        <source>Модуль</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Вход</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Позиция</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Важность</source>
        <translation>Severity</translation>
    </message>
    <message>
        <source>Условие</source>
        <translation>Condition</translation>
    </message>
    <message>
        <source>Переход</source>
        <translation>Transition</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Уставка</source>
        <translation>Setpoint</translation>
    </message>
    <message>
        <source>Квитировано</source>
        <translation>Acknowledged</translation>
    </message>
    <message>
        <source>Записей: %1 | неквитированных тревог: %2</source>
        <translation>Rows: %1 | unacknowledged alarms: %2</translation>
    </message>
    <message>
        <source>История отключена</source>
        <translation>History is off</translation>
    </message>
    <message>
        <source>Выберите в журнале неквитированные тревоги.</source>
        <translation>Select unacknowledged alarms in the journal.</translation>
    </message>
    <message>
        <source>Квитирование не записано: история отключена.</source>
        <translation>Acknowledgement not recorded: history is off.</translation>
    </message>
    <message>
        <source>журнал.csv</source>
        <translation>journal.csv</translation>
    </message>
    <message>
        <source>CSV, UTF-8 (*.csv);;Все файлы (*)</source>
        <translation>CSV, UTF-8 (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
</context>
<context>
    <name>zelt::overview::OverviewWindow</name>
    <message>
        <source>Обзор линии</source>
        <translation>Line overview</translation>
    </message>
    <message>
        <source>Устройства:</source>
        <translation>Devices:</translation>
    </message>
    <message>
        <source>например 1-4, 7; или &quot;Поиск устройств&quot;</source>
        <translation>e.g. 1-4, 7; or &quot;Find devices&quot;</translation>
    </message>
    <message>
        <source>Номера устройств линии, через запятую или диапазоном</source>
        <translation>Numbers of the line&apos;s devices, separated by commas or as ranges</translation>
    </message>
    <message>
        <source>Пуск</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Тип</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Связь</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Последний ответ</source>
        <translation>Last answer</translation>
    </message>
    <message>
        <source>Входы вне нормы</source>
        <translation>Inputs out of norm</translation>
    </message>
    <message>
        <source>Двойной щелчок: открыть устройство в главном окне</source>
        <translation>Double-click: open the device in the main window</translation>
    </message>
    <message>
        <source>Укажите номера устройств линии (1-31) или выполните &quot;Поиск устройств&quot;.</source>
        <translation>Give the numbers of the line&apos;s devices (1-31) or run &quot;Find devices&quot;.</translation>
    </message>
    <message>
        <source>Модуль %1</source>
        <translation>Module %1</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Опрос идет</source>
        <translation>Polling</translation>
    </message>
    <message>
        <source>Опрос остановлен</source>
        <translation>Polling stopped</translation>
    </message>
    <message>
        <source> | циклов: %1 | время цикла: %2 с</source>
        <translation> | cycles: %1 | cycle time: %2 s</translation>
    </message>
    <message>
        <source> | порт потерян</source>
        <translation> | port lost</translation>
    </message>
</context>
</TS>
