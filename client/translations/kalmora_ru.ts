<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AL_AnalysisPage</name>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>AL_FaceRec_Widget</name>
    <message>
        <source>Face recognition</source>
        <translation>Распознавание лиц</translation>
    </message>
</context>
<context>
    <name>AL_HighParabola_Widget</name>
    <message>
        <source>High altitude parabola</source>
        <translation>Выброс предметов с высоты</translation>
    </message>
</context>
<context>
    <name>AL_HumanDetRegionCross_Widget</name>
    <message>
        <source>The detection rules were saved; the alarm settings were not.</source>
        <translation>Правила обнаружения сохранены; настройки тревоги не сохранены.</translation>
    </message>
    <message>
        <source>The detection rules were saved; the alarm settings went unanswered and may or may not be in force.</source>
        <translation>Правила обнаружения сохранены; настройки тревоги остались без ответа и могут действовать, а могут и нет.</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>Humanoid detection</source>
        <translation>Обнаружение людей</translation>
    </message>
</context>
<context>
    <name>AL_HumanDetection_Widget</name>
    <message>
        <source>Humanoid detection</source>
        <translation>Обнаружение людей</translation>
    </message>
</context>
<context>
    <name>AL_HumanoidAlarm_Widget</name>
    <message>
        <source>Humanoid detection</source>
        <translation>Обнаружение людей</translation>
    </message>
</context>
<context>
    <name>AL_IOInput_Widget</name>
    <message>
        <source>IO Input Alarm</source>
        <translation>Тревога IO-входа</translation>
    </message>
    <message>
        <source>Input Alarm</source>
        <translation>Тревожный вход</translation>
    </message>
    <message>
        <source>Alarm Input Port</source>
        <translation>Порт тревожного входа</translation>
    </message>
    <message>
        <source>Trigger Type</source>
        <translation>Тип срабатывания</translation>
    </message>
    <message>
        <source>Alarm Input Time</source>
        <translation>Время тревожного входа</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Период</translation>
    </message>
    <message>
        <source>From</source>
        <translation>С</translation>
    </message>
    <message>
        <source>To</source>
        <translation>По</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Время начала</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Время окончания</translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation>Тревожный выход</translation>
    </message>
    <message>
        <source>Alarm Output Port</source>
        <translation>Порт тревожного выхода</translation>
    </message>
    <message>
        <source>Alarm Output Type</source>
        <translation>Тип тревожного выхода</translation>
    </message>
    <message>
        <source>Alarm Duration(0-60)</source>
        <translation>Длит. тревоги(0-60)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Секунд</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Воскресенье</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Понедельник</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Вторник</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Среда</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Четверг</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Пятница</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Суббота</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>Ежедневно</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Time entry must not exceed 24</source>
        <translation>Не более 24 интервалов времени</translation>
    </message>
    <message>
        <source>Add failure, please confirm whether the time conflicts!</source>
        <translation>Не удалось добавить, проверьте, не пересекается ли время!</translation>
    </message>
    <message>
        <source>Please select a period of time</source>
        <translation>Выберите интервал времени</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>AL_ItemWidgetFactory</name>
    <message>
        <source>Region</source>
        <translation>Область</translation>
    </message>
    <message>
        <source>CrossBroundary</source>
        <translation>Пересечение линии</translation>
    </message>
    <message>
        <source>Face recognition</source>
        <translation>Распознавание лиц</translation>
    </message>
    <message>
        <source>License Plate Recognition</source>
        <translation>Распознавание номеров</translation>
    </message>
    <message>
        <source>Human</source>
        <translation>Человек</translation>
    </message>
    <message>
        <source>humanoid alarm</source>
        <translation>тревога по человеку</translation>
    </message>
    <message>
        <source>High altitude parabola</source>
        <translation>Выброс предметов с высоты</translation>
    </message>
    <message>
        <source>Forbidden</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>All day arming</source>
        <translation>Охрана весь день</translation>
    </message>
    <message>
        <source>Night arming</source>
        <translation>Охрана ночью</translation>
    </message>
    <message>
        <source>Custom arming</source>
        <translation>Своя охрана</translation>
    </message>
    <message>
        <source>Detection mode</source>
        <translation>Режим обнаружения</translation>
    </message>
    <message>
        <source>Real-time mode</source>
        <translation>Режим реального времени</translation>
    </message>
    <message>
        <source>Coil mode</source>
        <translation>Режим петли</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Направление</translation>
    </message>
    <message>
        <source>Bothway</source>
        <translation>В обе стороны</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>One way</source>
        <translation>В одну сторону</translation>
    </message>
    <message>
        <source>AlarmTime</source>
        <translation>Время тревоги</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>LightAlarm</source>
        <translation>Световая тревога</translation>
    </message>
    <message>
        <source>AudioAlarm</source>
        <translation>Звуковая тревога</translation>
    </message>
    <message>
        <source>AlarmDuration</source>
        <translation>Длительность тревоги</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>Light Alarm Duration</source>
        <translation>Длит. световой тревоги</translation>
    </message>
    <message>
        <source>LightAlarmArmingMode</source>
        <translation>Режим охраны: свет</translation>
    </message>
    <message>
        <source>AudioAlarmTimes</source>
        <translation>Число звуковых сигналов</translation>
    </message>
    <message>
        <source>AudioAlarmArmingMode</source>
        <translation>Режим охраны: звук</translation>
    </message>
    <message>
        <source>AlarmPushArmingMode</source>
        <translation>Режим охраны: оповещения</translation>
    </message>
    <message>
        <source>Strong light suppression</source>
        <translation>Подавление засветки</translation>
    </message>
    <message>
        <source>RedBlueLightAlarmArmingMode</source>
        <translation>Режим охраны: красно-синий свет</translation>
    </message>
    <message>
        <source>TrackAlarmArmingMode</source>
        <translation>Режим охраны: слежение</translation>
    </message>
    <message>
        <source>humanoid track</source>
        <translation>слежение за человеком</translation>
    </message>
    <message>
        <source>humanoid trace</source>
        <translation>траектория человека</translation>
    </message>
    <message>
        <source>red and blue lights alarm</source>
        <translation>красно-синяя световая тревога</translation>
    </message>
    <message>
        <source>alarm push</source>
        <translation>оповещение о тревоге</translation>
    </message>
    <message>
        <source>forbidden</source>
        <translation>отключено</translation>
    </message>
    <message>
        <source>enable</source>
        <translation>включено</translation>
    </message>
    <message>
        <source>ShowTrackLine</source>
        <translation>Показывать траекторию</translation>
    </message>
    <message>
        <source>ShowIdentifyBox</source>
        <translation>Показывать рамку</translation>
    </message>
    <message>
        <source>ShowWarningLine</source>
        <translation>Показывать линию</translation>
    </message>
    <message>
        <source>humanoid center</source>
        <translation>человек по центру</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Чувствительность</translation>
    </message>
    <message>
        <source>low</source>
        <translation>низкая</translation>
    </message>
    <message>
        <source>standard-</source>
        <translation>стандартная-</translation>
    </message>
    <message>
        <source>standard</source>
        <translation>стандартная</translation>
    </message>
    <message>
        <source>standard+</source>
        <translation>стандартная+</translation>
    </message>
    <message>
        <source>high</source>
        <translation>высокая</translation>
    </message>
    <message>
        <source>Time slot</source>
        <translation>Интервал времени</translation>
    </message>
    <message>
        <source>Face recognition period</source>
        <translation>Период распознавания лиц</translation>
    </message>
    <message>
        <source>License plate recognition period</source>
        <translation>Период распознавания номеров</translation>
    </message>
    <message>
        <source>Light alarm period</source>
        <translation>Период световой тревоги</translation>
    </message>
    <message>
        <source>Audible alarm period</source>
        <translation>Период звуковой тревоги</translation>
    </message>
    <message>
        <source>Alarm push peroid</source>
        <translation>Период оповещений</translation>
    </message>
    <message>
        <source>IO alarm period</source>
        <translation>Период тревоги IO</translation>
    </message>
    <message>
        <source>Track alram period</source>
        <translation>Период тревоги слежения</translation>
    </message>
    <message>
        <source>DrawLine Region</source>
        <translation>Область рисования</translation>
    </message>
    <message>
        <source>ReDrawLine</source>
        <translation>Перерисовать</translation>
    </message>
    <message>
        <source>After clicking &quot;ReDrawLine&quot;, Click the start and end 
of the boundary in the line drawing area</source>
        <translation>Нажав «Перерисовать», щёлкните в области рисования
начало и конец границы</translation>
    </message>
    <message>
        <source>After clicking &quot;ReDrawLine&quot;, click the four 
corners of the target area in the line drawing area</source>
        <translation>Нажав «Перерисовать», щёлкните в области рисования
четыре угла целевой области</translation>
    </message>
</context>
<context>
    <name>AL_LicensePlate_Widget</name>
    <message>
        <source>License Plate Recognition</source>
        <translation>Распознавание номеров</translation>
    </message>
</context>
<context>
    <name>AL_MoveDetect_Widget</name>
    <message>
        <source>Motion Alarm</source>
        <translation>Тревога движения</translation>
    </message>
    <message>
        <source>Sensitivity(1-100)</source>
        <translation>Чувствительность(1-100)</translation>
    </message>
    <message>
        <source>Alarm Threshold(1-100)</source>
        <translation>Порог тревоги(1-100)</translation>
    </message>
    <message>
        <source>Block Count</source>
        <translation>Число блоков</translation>
    </message>
    <message>
        <source>Enable Night Time</source>
        <translation>Включить ночное время</translation>
    </message>
    <message>
        <source>Night Start Time</source>
        <translation>Начало ночи</translation>
    </message>
    <message>
        <source>Night End Time</source>
        <translation>Конец ночи</translation>
    </message>
    <message>
        <source>Night Sensitivity(1-100) </source>
        <translation>Ночная чувствительность(1-100) </translation>
    </message>
    <message>
        <source>Night Alarm Threshold(1-100)</source>
        <translation>Ночной порог тревоги(1-100)</translation>
    </message>
    <message>
        <source>Motion Detection Alarm Schedule</source>
        <translation>Расписание тревоги движения</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Период</translation>
    </message>
    <message>
        <source>From</source>
        <translation>С</translation>
    </message>
    <message>
        <source>To</source>
        <translation>По</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Время начала</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Время окончания</translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation>Тревожный выход</translation>
    </message>
    <message>
        <source>Alarm Output Port</source>
        <translation>Порт тревожного выхода</translation>
    </message>
    <message>
        <source>Alarm Output Type</source>
        <translation>Тип тревожного выхода</translation>
    </message>
    <message>
        <source>Alarm Duration(0-60)</source>
        <translation>Длит. тревоги(0-60)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Add failed, please confirm if the time conflicts!</source>
        <translation>Не удалось добавить, проверьте, не пересекается ли время!</translation>
    </message>
    <message>
        <source>No more than 24 time slots!</source>
        <translation>Не более 24 интервалов времени!</translation>
    </message>
    <message>
        <source>please input ouput duration value!</source>
        <translation>введите длительность выхода!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>Time spans of the camera not listed, as they overlap another span or do not end after they start: %1. Save leaves them out.</source>
        <translation>Периоды камеры, не показанные в списке (пересекаются с другим периодом или заканчиваются не позже начала): %1. При сохранении они не будут записаны.</translation>
    </message>
</context>
<context>
    <name>AL_VehicleDetRegionCoss_Widget</name>
    <message>
        <source>Vehicle detection</source>
        <translation>Обнаружение транспорта</translation>
    </message>
</context>
<context>
    <name>AN_TwoPanelPage</name>
    <message>
        <source>Region</source>
        <translation>Область</translation>
    </message>
    <message>
        <source>CrossBoundary</source>
        <translation>Пересечение линии</translation>
    </message>
</context>
<context>
    <name>AboutWidget</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>current Version:</source>
        <translation>текущая версия:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Время:</translation>
    </message>
    <message>
        <source>64bit</source>
        <translation>64 бит</translation>
    </message>
    <message>
        <source>32bit</source>
        <translation>32 бит</translation>
    </message>
    <message>
        <source>Version Detection</source>
        <translation>Проверка версии</translation>
    </message>
    <message>
        <source>Download and install a new version</source>
        <translation>Скачать и установить новую версию</translation>
    </message>
    <message>
        <source>new version:%1</source>
        <translation>новая версия:%1</translation>
    </message>
    <message>
        <source>(It is already the latest version)</source>
        <translation>(Уже последняя версия)</translation>
    </message>
    <message>
        <source>unknown error(%1)</source>
        <translation>неизвестная ошибка(%1)</translation>
    </message>
    <message>
        <source>You chose to ignore this version; it can still be downloaded</source>
        <translation>Вы решили пропустить эту версию; её всё ещё можно скачать</translation>
    </message>
    <message>
        <source>version:%1</source>
        <translation>версия:%1</translation>
    </message>
</context>
<context>
    <name>AddChannelDevDlg</name>
    <message>
        <source>AddChannelDevDlg</source>
        <translation>AddChannelDevDlg</translation>
    </message>
    <message>
        <source>Designated DeviceLogin Settings</source>
        <translation>Настройки входа на устройство</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Протокол</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>main stream path</source>
        <translation>путь основного потока</translation>
    </message>
    <message>
        <source>sub stream port</source>
        <translation>порт доп. потока</translation>
    </message>
    <message>
        <source>sub stream path</source>
        <translation>путь доп. потока</translation>
    </message>
    <message>
        <source>set IP address</source>
        <translation>введите IP-адрес</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>main stream port</source>
        <translation>порт основного потока</translation>
    </message>
    <message>
        <source>device Address</source>
        <translation>адрес устройства</translation>
    </message>
    <message>
        <source>set IP address or domain name</source>
        <translation>введите IP-адрес или домен</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP-адрес не может быть пустым</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>Имя пользователя не может быть пустым</translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation>Пароль не может быть пустым</translation>
    </message>
    <message>
        <source>The port cannot be empty</source>
        <translation>Порт не может быть пустым</translation>
    </message>
    <message>
        <source>The main stream path cannot be empty</source>
        <translation>Путь основного потока не может быть пустым</translation>
    </message>
    <message>
        <source>The sub stream config of rtsp should be all empty or all not empty</source>
        <translation>Параметры доп. потока RTSP должны быть все пустыми или все заполненными</translation>
    </message>
    <message>
        <source>IP address is not legal</source>
        <translation>Недопустимый IP-адрес</translation>
    </message>
    <message>
        <source>The device has already existed</source>
        <translation>Устройство уже существует</translation>
    </message>
</context>
<context>
    <name>AddClientDevDlg</name>
    <message>
        <source>AddClientDevDlg</source>
        <translation>AddClientDevDlg</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>Добавить устройство</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Имя устройства</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Video Port</source>
        <translation>Видеопорт</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>Тип устройства</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>протокол</translation>
    </message>
    <message>
        <source>Channel Type</source>
        <translation>Тип канала</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Группа</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>IPC</source>
        <translation>IPC</translation>
    </message>
    <message>
        <source>NVR</source>
        <translation>NVR</translation>
    </message>
    <message>
        <source>Single Channel</source>
        <translation>Один канал</translation>
    </message>
    <message>
        <source>Dual channel</source>
        <translation>Два канала</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>The Device information is incomplete, please confirm</source>
        <translation>Данные устройства неполные, проверьте</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Недопустимый ввод</translation>
    </message>
    <message>
        <source>The device has been added!</source>
        <translation>Устройство уже добавлено!</translation>
    </message>
    <message>
        <source>The device could not be saved, please try again</source>
        <translation>Не удалось сохранить устройство, повторите попытку</translation>
    </message>
    <message>
        <source>Checking the device...</source>
        <translation>Проверка устройства...</translation>
    </message>
    <message>
        <source>Add Anyway</source>
        <translation>Всё равно добавить</translation>
    </message>
    <message>
        <source>%1. Add the device anyway?</source>
        <translation>%1. Всё равно добавить устройство?</translation>
    </message>
    <message>
        <source>The check was cancelled; nothing was added</source>
        <translation>Проверка отменена; ничего не добавлено</translation>
    </message>
</context>
<context>
    <name>AddPresetDlg</name>
    <message>
        <source>Add Preset Point</source>
        <translation>Добавить предустановку</translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation>Предустановка</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The Preset point can not be empty</source>
        <translation>Предустановка не может быть пустой</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Whether to overwrite the previous preset point position</source>
        <translation>Перезаписать положение прежней предустановки</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Preset point:%1</source>
        <translation>Предустановка:%1</translation>
    </message>
</context>
<context>
    <name>AddstrategyDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Add strategy</source>
        <translation>Добавить стратегию</translation>
    </message>
    <message>
        <source>Strategy Name</source>
        <translation>Имя стратегии</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>BatchOperationDlg</name>
    <message>
        <source>The device has not answered the last configuration file yet; please try again later</source>
        <translation>Устройство ещё не ответило на последний файл конфигурации; повторите попытку позже</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>The upgrade takes about 3 minutes.Do not power off during the process.After loading is successful</source>
        <translation>Обновление занимает около 3 минут. Не отключайте питание во время процесса. После успешной загрузки</translation>
    </message>
    <message>
        <source>check whether the device version is updated</source>
        <translation>проверьте, обновилась ли версия устройства</translation>
    </message>
    <message>
        <source>Configuration file</source>
        <translation>Файл конфигурации</translation>
    </message>
    <message>
        <source>Configuring compressed files</source>
        <translation>Сжатые файлы конфигурации</translation>
    </message>
    <message>
        <source>BatchOperationDlg</source>
        <translation>BatchOperationDlg</translation>
    </message>
    <message>
        <source>Batch Operation</source>
        <translation>Пакетные операции</translation>
    </message>
    <message>
        <source>Only supports ZEL protocol</source>
        <translation>Только протокол ZEL</translation>
    </message>
    <message>
        <source>Device Upgrade</source>
        <translation>Обновление устройства</translation>
    </message>
    <message>
        <source>Cloud Version Check</source>
        <translation>Проверка версии в облаке</translation>
    </message>
    <message>
        <source>Cloud Upgrade</source>
        <translation>Обновление из облака</translation>
    </message>
    <message>
        <source>Upgrade File</source>
        <translation>Файл обновления</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>File Upgrade</source>
        <translation>Обновление из файла</translation>
    </message>
    <message>
        <source>Upgrade Catalog</source>
        <translation>Папка обновлений</translation>
    </message>
    <message>
        <source>Batch Upgrade</source>
        <translation>Пакетное обновление</translation>
    </message>
    <message>
        <source>File Upload And Download</source>
        <translation>Загрузка и выгрузка файлов</translation>
    </message>
    <message>
        <source>Lock parameter</source>
        <translation>Блокировать параметры</translation>
    </message>
    <message>
        <source>Uplode File</source>
        <translation>Отправить файл</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Downlode File</source>
        <translation>Скачать файл</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Скачать</translation>
    </message>
    <message>
        <source>Restart and recovery</source>
        <translation>Перезагрузка и сброс</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Перезагрузка</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Synchronization system time</source>
        <translation>Синхронизировать время</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Device Names</source>
        <translation>Имена устройств</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>Тип устройства</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>протокол</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>Версия ФС</translation>
    </message>
    <message>
        <source>Connect State</source>
        <translation>Состояние связи</translation>
    </message>
    <message>
        <source>Cloud New Version</source>
        <translation>Новая версия в облаке</translation>
    </message>
    <message>
        <source>NVR</source>
        <translation>NVR</translation>
    </message>
    <message>
        <source>IPC</source>
        <translation>IPC</translation>
    </message>
    <message>
        <source>connection succeed</source>
        <translation>подключено</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>Ошибка подключения</translation>
    </message>
    <message>
        <source>Undetected</source>
        <translation>Не проверено</translation>
    </message>
    <message>
        <source>Upload finish</source>
        <translation>Отправка завершена</translation>
    </message>
    <message>
        <source>Upload failed</source>
        <translation>Ошибка отправки</translation>
    </message>
    <message>
        <source>Download finish</source>
        <translation>Скачивание завершено</translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation>Ошибка скачивания</translation>
    </message>
    <message>
        <source>Upgrading...</source>
        <translation>Обновление...</translation>
    </message>
    <message>
        <source>Config file upload...</source>
        <translation>Отправка файла конфигурации...</translation>
    </message>
    <message>
        <source>Device restart...</source>
        <translation>Перезагрузка устройства...</translation>
    </message>
    <message>
        <source>Config file download...</source>
        <translation>Скачивание файла конфигурации...</translation>
    </message>
    <message>
        <source>Please select the device for this operation</source>
        <translation>Выберите устройства для операции</translation>
    </message>
    <message>
        <source>Reset the %1 selected device(s) to their recovery settings and restart them?</source>
        <translation>Сбросить %1 выбранных устройств и перезагрузить их?</translation>
    </message>
    <message>
        <source>Restart the %1 selected device(s)?</source>
        <translation>Перезагрузить %1 выбранных устройств?</translation>
    </message>
    <message>
        <source>Device restart failed</source>
        <translation>Не удалось перезагрузить устройство</translation>
    </message>
    <message>
        <source>Device reset failed</source>
        <translation>Не удалось сбросить устройство</translation>
    </message>
    <message>
        <source>Device reset..</source>
        <translation>Сброс устройства..</translation>
    </message>
    <message>
        <source>Synchronizing system time...</source>
        <translation>Синхронизация времени...</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>Не удалось синхронизировать время</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>Время синхронизировано</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>The configuration file path is abnormal, Please check!</source>
        <translation>Неверный путь к файлу конфигурации, проверьте!</translation>
    </message>
    <message>
        <source>Upload config file failed</source>
        <translation>Не удалось отправить файл конфигурации</translation>
    </message>
    <message>
        <source>Disable selection of hard disk root directory</source>
        <translation>Нельзя выбрать корень диска</translation>
    </message>
    <message>
        <source>The path of the saved directory is abnormal, Please check!</source>
        <translation>Неверный путь к папке сохранения, проверьте!</translation>
    </message>
    <message>
        <source>Download config file failed</source>
        <translation>Не удалось скачать файл конфигурации</translation>
    </message>
    <message>
        <source>Config file upload success</source>
        <translation>Файл конфигурации отправлен</translation>
    </message>
    <message>
        <source>Config file upload failed</source>
        <translation>Не удалось отправить файл конфигурации</translation>
    </message>
    <message>
        <source>Rebooting devices......</source>
        <translation>Перезагрузка устройств......</translation>
    </message>
    <message>
        <source>The file can not upgrade</source>
        <translation>Этим файлом нельзя обновить</translation>
    </message>
    <message>
        <source>This directory does not upgrade firmware, please confirm</source>
        <translation>В папке нет прошивки, проверьте</translation>
    </message>
    <message>
        <source>Upgrade file match failed(%1), Stop upgrad</source>
        <translation>Файл обновления не подошёл(%1), обновление остановлено</translation>
    </message>
    <message>
        <source>Firmware Uploading...</source>
        <translation>Отправка прошивки...</translation>
    </message>
    <message>
        <source>Failure to match firmware files with devices</source>
        <translation>Файлы прошивки не подходят к устройствам</translation>
    </message>
    <message>
        <source>The upgrade file path is abnormal, Please check!</source>
        <translation>Неверный путь к файлу обновления, проверьте!</translation>
    </message>
    <message>
        <source>The upgrade directory is abnormal, Please check!</source>
        <translation>Неверная папка обновления, проверьте!</translation>
    </message>
    <message>
        <source>Upgrade the firmware of the %1 selected device(s)? Do not power them off during the upgrade.</source>
        <translation>Обновить прошивку %1 выбранных устройств? Не отключайте их питание во время обновления.</translation>
    </message>
    <message>
        <source>NVR does not support batch upgrades</source>
        <translation>NVR не поддерживает пакетное обновление</translation>
    </message>
    <message>
        <source>Firmware Uploading</source>
        <translation>Отправка прошивки</translation>
    </message>
    <message>
        <source>Upload failed!</source>
        <translation>Ошибка отправки!</translation>
    </message>
    <message>
        <source>Checking file timeout, upgrade failed</source>
        <translation>Тайм-аут проверки файла, обновление не удалось</translation>
    </message>
    <message>
        <source>Checking file</source>
        <translation>Проверка файла</translation>
    </message>
    <message>
        <source>No Internet connection, cannot be used</source>
        <translation>Нет подключения к Интернету, недоступно</translation>
    </message>
    <message>
        <source>Cloud firmware upgrade in progress</source>
        <translation>Идёт обновление прошивки из облака</translation>
    </message>
    <message>
        <source>Query Timeout</source>
        <translation>Тайм-аут запроса</translation>
    </message>
    <message>
        <source>Upgrade the firmware of the %1 selected device(s) from the cloud? Do not power them off during the upgrade.</source>
        <translation>Обновить прошивку %1 выбранных устройств из облака? Не отключайте их питание во время обновления.</translation>
    </message>
    <message>
        <source>Cloud firmware download</source>
        <translation>Скачивание прошивки из облака</translation>
    </message>
    <message>
        <source>unsupported address</source>
        <translation>неподдерживаемый адрес</translation>
    </message>
    <message>
        <source>Cloud firmware download(%1%)</source>
        <translation>Скачивание прошивки из облака(%1%)</translation>
    </message>
    <message>
        <source>MD5 verification failed</source>
        <translation>Ошибка проверки MD5</translation>
    </message>
    <message>
        <source>Download File Failed</source>
        <translation>Не удалось скачать файл</translation>
    </message>
    <message>
        <source>Download File Error(%1)</source>
        <translation>Ошибка скачивания файла(%1)</translation>
    </message>
    <message>
        <source>Download File Time Out</source>
        <translation>Тайм-аут скачивания файла</translation>
    </message>
    <message>
        <source>Data parsing error</source>
        <translation>Ошибка разбора данных</translation>
    </message>
    <message>
        <source>Latest Version</source>
        <translation>Последняя версия</translation>
    </message>
    <message>
        <source>Restart success</source>
        <translation>Перезагрузка выполнена</translation>
    </message>
    <message>
        <source>Upgrade success</source>
        <translation>Обновление выполнено</translation>
    </message>
    <message>
        <source>Upload the configuration file to the %1 selected device(s)? Their settings are replaced by the file&apos;s.</source>
        <translation>Отправить файл конфигурации на %1 выбранных устройств? Их настройки заменятся настройками из файла.</translation>
    </message>
    <message>
        <source>The configuration file is for another kind of device</source>
        <translation>Файл конфигурации для устройства другого типа</translation>
    </message>
    <message>
        <source>The device did not confirm the configuration file</source>
        <translation>Устройство не подтвердило файл конфигурации</translation>
    </message>
    <message>
        <source>The device did not send its configuration file</source>
        <translation>Устройство не прислало файл конфигурации</translation>
    </message>
    <message>
        <source>Reset success</source>
        <translation>Восстановление выполнено</translation>
    </message>
</context>
<context>
    <name>BatchPathDlg</name>
    <message>
        <source>Open Directory</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>screenshot</source>
        <translation>снимок</translation>
    </message>
    <message>
        <source>video record</source>
        <translation>видеозапись</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>неизвестно</translation>
    </message>
    <message>
        <source>Save Path:</source>
        <translation>Путь сохранения:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
</context>
<context>
    <name>CAutoModifyIPDlg</name>
    <message>
        <source>CAutoModifyIPDlg</source>
        <translation>CAutoModifyIPDlg</translation>
    </message>
    <message>
        <source>Modifying device&apos;s IP</source>
        <translation>Изменение IP устройства</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Всего</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Готово</translation>
    </message>
</context>
<context>
    <name>CCountDownDlg</name>
    <message>
        <source>CCountDownDlg</source>
        <translation>CCountDownDlg</translation>
    </message>
    <message>
        <source>Searching devices, please wait.....</source>
        <translation>Поиск устройств, подождите.....</translation>
    </message>
</context>
<context>
    <name>CDeviceManagement</name>
    <message>
        <source>CDeviceManagement</source>
        <translation>CDeviceManagement</translation>
    </message>
</context>
<context>
    <name>CNVRConfig</name>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Сеть</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Система</translation>
    </message>
    <message>
        <source>Peripherals</source>
        <translation>Периферия</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Пользователь</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Stream Config</source>
        <translation>Настройка потоков</translation>
    </message>
    <message>
        <source>Preview Config</source>
        <translation>Настройка просмотра</translation>
    </message>
    <message>
        <source>Network Config</source>
        <translation>Настройка сети</translation>
    </message>
    <message>
        <source>Record Config</source>
        <translation>Настройка записи</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>Обслуживание</translation>
    </message>
    <message>
        <source>Disk Browse</source>
        <translation>Обзор дисков</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Эта страница недоступна в данной версии.</translation>
    </message>
    <message>
        <source>Remote Config</source>
        <translation>Удалённая настройка</translation>
    </message>
    <message>
        <source>GB28181</source>
        <translation>GB28181</translation>
    </message>
    <message>
        <source>The NVR&apos;s settings could not be read, so nothing can be applied. Open the page again to retry.</source>
        <translation>Не удалось прочитать настройки NVR, применить ничего нельзя. Откройте страницу снова, чтобы повторить.</translation>
    </message>
    <message>
        <source>The NVR&apos;s settings have not been read yet, so nothing can be applied.</source>
        <translation>Настройки NVR ещё не прочитаны, применить ничего нельзя.</translation>
    </message>
    <message>
        <source>The NVR did not answer.</source>
        <translation>NVR не ответил.</translation>
    </message>
</context>
<context>
    <name>CSysBasicConfig</name>
    <message>
        <source>The video refresh interval was saved, but the other settings could not be saved.</source>
        <translation>Интервал обновления видео сохранён, но остальные настройки сохранить не удалось.</translation>
    </message>
    <message>
        <source>The settings were saved, but the video refresh interval could not be saved.</source>
        <translation>Настройки сохранены, но интервал обновления видео сохранить не удалось.</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OpenGL GPU Render</source>
        <translation>Рендеринг OpenGL (GPU)</translation>
    </message>
    <message>
        <source>Direct3D9 GPU Render</source>
        <translation>Рендеринг Direct3D9 (GPU)</translation>
    </message>
    <message>
        <source>Frame Image Render</source>
        <translation>Рендеринг кадров</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>С задержкой</translation>
    </message>
    <message>
        <source>A Little Delay</source>
        <translation>Малая задержка</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>Реальное время</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>All Frame</source>
        <translation>Все кадры</translation>
    </message>
    <message>
        <source>Only I Frame</source>
        <translation>Только I-кадры</translation>
    </message>
    <message>
        <source>Only valid for ZEL protocol</source>
        <translation>Только для протокола ZEL</translation>
    </message>
    <message>
        <source>CSysBasicConfig</source>
        <translation>CSysBasicConfig</translation>
    </message>
    <message>
        <source>System Language</source>
        <translation>Язык системы</translation>
    </message>
    <message>
        <source>【Restart to take effect】</source>
        <translation>【После перезапуска】</translation>
    </message>
    <message>
        <source>Video Output</source>
        <translation>Видеовыход</translation>
    </message>
    <message>
        <source>Play Mode</source>
        <translation>Режим воспроизведения</translation>
    </message>
    <message>
        <source>【Replay takes effect】</source>
        <translation>【При повторном запуске видео】</translation>
    </message>
    <message>
        <source>Hwaccel Mode</source>
        <translation>Аппаратное ускорение</translation>
    </message>
    <message>
        <source>MultiThread Decode</source>
        <translation>Многопоточное декодирование</translation>
    </message>
    <message>
        <source>Video refresh time(ms)</source>
        <translation>Обновление видео(мс)</translation>
    </message>
    <message>
        <source>Hang up reminder</source>
        <translation>Напоминание о простое</translation>
    </message>
    <message>
        <source>Long hang up preview alerts for 4G devices and low power devices</source>
        <translation>Напоминание о долгом просмотре для 4G и маломощных устройств</translation>
    </message>
    <message>
        <source>When enabled, an on-hook detection prompt will be performed on low-power or 4G devices, 
to avoid 4G traffic consumption and shortened device life,Only effective for cloud devices</source>
        <translation>Если включено, для маломощных и 4G устройств выводится напоминание о простое,
чтобы не тратить 4G-трафик и ресурс устройства. Только для облачных устройств</translation>
    </message>
    <message>
        <source>NVR Fast Frame Type</source>
        <translation>Тип кадров ускор. NVR</translation>
    </message>
    <message>
        <source>Network segment adaptation</source>
        <translation>Адаптация подсети</translation>
    </message>
    <message>
        <source>When you add a device after you start, the device IP is automatically modified</source>
        <translation>Если включено, IP добавляемого устройства меняется автоматически</translation>
    </message>
    <message>
        <source>Device name synchronization OSD</source>
        <translation>Синхр. имени с OSD</translation>
    </message>
    <message>
        <source>After activating this feature, when you modify the device name, it will synchronize to the video OSD. When you modify the video OSD, it will synchronize to the device name.</source>
        <translation>Если включено, изменение имени устройства передаётся в OSD видео, а изменение OSD — в имя устройства.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation>Ошибка сохранения</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>Сохранено</translation>
    </message>
    <message>
        <source>After shutting down,4G devices and low-power devices will no longer receive preview hang up reminders,                 
which may lead to a lot of 4G traffic consumption and reduced device life. Are you sure to shut down?</source>
        <translation>После отключения 4G и маломощные устройства не будут получать напоминания о простое,
что может привести к большому расходу 4G-трафика и сокращению срока службы. Отключить?</translation>
    </message>
</context>
<context>
    <name>CSysPathConfig</name>
    <message>
        <source>CSysPathConfig</source>
        <translation>CSysPathConfig</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Manual Record Path</source>
        <translation>Путь ручной записи</translation>
    </message>
    <message>
        <source>Screenshot Path</source>
        <translation>Путь снимков</translation>
    </message>
    <message>
        <source>Playback Backup Path</source>
        <translation>Путь резерв. копий</translation>
    </message>
    <message>
        <source>【Restart to take effect】</source>
        <translation>【После перезапуска】</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>The path address can not be empty</source>
        <translation>Путь не может быть пустым</translation>
    </message>
    <message>
        <source>The path is too long (at most 299 bytes)</source>
        <translation>Путь слишком длинный (не более 299 байт)</translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation>Ошибка сохранения</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>Сохранено</translation>
    </message>
</context>
<context>
    <name>CSysTimeConfig</name>
    <message>
        <source>CSysTimeConfig</source>
        <translation>CSysTimeConfig</translation>
    </message>
    <message>
        <source>Synchronization interval</source>
        <translation>Интервал синхронизации</translation>
    </message>
    <message>
        <source>(2-86400)s</source>
        <translation>(2-86400)с</translation>
    </message>
    <message>
        <source>Maximum time error permitted</source>
        <translation>Допустимое расхождение времени</translation>
    </message>
    <message>
        <source>(2-300)s</source>
        <translation>(2-300)с</translation>
    </message>
    <message>
        <source>Synchronization system time</source>
        <translation>Синхронизировать время</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>The sync interval input is incorrect. Please enter a correct value.</source>
        <translation>Неверный интервал синхронизации. Введите правильное значение.</translation>
    </message>
    <message>
        <source>The Maximum time error permitted input is incorrect. Please enter a correct value.</source>
        <translation>Неверное допустимое расхождение времени. Введите правильное значение.</translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation>Ошибка сохранения</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>Сохранено</translation>
    </message>
</context>
<context>
    <name>CSystemConfig</name>
    <message>
        <source>CSystemConfig</source>
        <translation>CSystemConfig</translation>
    </message>
    <message>
        <source>Basic setting</source>
        <translation>Основные</translation>
    </message>
    <message>
        <source>Path setting</source>
        <translation>Пути</translation>
    </message>
    <message>
        <source>Time setting</source>
        <translation>Время</translation>
    </message>
</context>
<context>
    <name>ChannelEditDevDlg</name>
    <message>
        <source>ChannelEditDevDlg</source>
        <translation>ChannelEditDevDlg</translation>
    </message>
    <message>
        <source>Login Setting</source>
        <translation>Настройки входа</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Протокол</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>main stream path</source>
        <translation>путь основного потока</translation>
    </message>
    <message>
        <source>sub stream port</source>
        <translation>порт доп. потока</translation>
    </message>
    <message>
        <source>sub stream path</source>
        <translation>путь доп. потока</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>-Login Set</source>
        <translation>-Настройки входа</translation>
    </message>
    <message>
        <source>main stream port</source>
        <translation>порт основного потока</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>Имя пользователя не может быть пустым</translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation>Пароль не может быть пустым</translation>
    </message>
    <message>
        <source>The port cannot be empty</source>
        <translation>Порт не может быть пустым</translation>
    </message>
    <message>
        <source>The main stream path cannot be empty</source>
        <translation>Путь основного потока не может быть пустым</translation>
    </message>
    <message>
        <source>The sub stream config of rtsp should be all empty or all not empty</source>
        <translation>Параметры доп. потока RTSP должны быть все пустыми или все заполненными</translation>
    </message>
    <message>
        <source>The camera of this channel changed while this window was open, nothing was sent</source>
        <translation>Камера этого канала изменилась, пока окно было открыто, ничего не отправлено</translation>
    </message>
</context>
<context>
    <name>ChannelModifyAllIPDlg</name>
    <message>
        <source>ChannelModifyAllIPDlg</source>
        <translation>ChannelModifyAllIPDlg</translation>
    </message>
    <message>
        <source>Batch Modify IP</source>
        <translation>Пакетная смена IP</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Маска подсети</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Шлюз</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Недопустимый ввод</translation>
    </message>
    <message>
        <source>The IP address can not be null</source>
        <translation>IP-адрес не может быть пустым</translation>
    </message>
    <message>
        <source>The Subnet mask can not be null</source>
        <translation>Маска подсети не может быть пустой</translation>
    </message>
    <message>
        <source>The Gateway can not be null</source>
        <translation>Шлюз не может быть пустым</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP-адрес совпадает со шлюзом</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP и маска подсети не согласуются, используются прежние настройки!</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>Недопустимый IP-адрес</translation>
    </message>
    <message>
        <source>The IP address is occupied</source>
        <translation>IP-адрес занят</translation>
    </message>
</context>
<context>
    <name>ChannelModifyIPDlg</name>
    <message>
        <source>ChannelModifyIPDlg</source>
        <translation>ChannelModifyIPDlg</translation>
    </message>
    <message>
        <source>Modify IPAddress</source>
        <translation>Изменить IP-адрес</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Маска подсети</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Шлюз</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Modify IP-</source>
        <translation>Изменить IP-</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP-адрес не может быть пустым</translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation>Маска подсети не может быть пустой</translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation>Шлюз не может быть пустым</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP-адрес совпадает со шлюзом</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>Имя пользователя не может быть пустым</translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation>Пароль не может быть пустым</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Недопустимый ввод</translation>
    </message>
    <message>
        <source>Modify the IP failure, please re-enter IP!</source>
        <translation>Не удалось изменить IP, введите IP заново!</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP и маска подсети не согласуются, используются прежние настройки!</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>Недопустимый IP-адрес</translation>
    </message>
    <message>
        <source>The IP address is occupied</source>
        <translation>IP-адрес занят</translation>
    </message>
</context>
<context>
    <name>ComboRemindWidget</name>
    <message>
        <source>activate now</source>
        <translation>активировать</translation>
    </message>
</context>
<context>
    <name>D3DRender</name>
    <message>
        <source>Play failed, the current network is not strong</source>
        <translation>Ошибка воспроизведения, слабая сеть</translation>
    </message>
</context>
<context>
    <name>D3DRender2</name>
    <message>
        <source>Replay failed, unknown reasons</source>
        <translation>Ошибка воспроизведения, причина неизвестна</translation>
    </message>
</context>
<context>
    <name>DataRootRoomWatch</name>
    <message>
        <source>Disk Full</source>
        <translation>Диск заполнен</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>DelPresetDlg</name>
    <message>
        <source>DelPresetDlg</source>
        <translation>DelPresetDlg</translation>
    </message>
    <message>
        <source>Delete Preset Point</source>
        <translation>Удалить предустановку</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation>Предустановка</translation>
    </message>
</context>
<context>
    <name>DevNameManager</name>
    <message>
        <source>The name could not be saved.</source>
        <translation>Не удалось сохранить имя.</translation>
    </message>
    <message>
        <source>The device did not answer in time; the name &quot;%1&quot; was not changed.</source>
        <translation>Устройство не ответило вовремя; имя «%1» не изменено.</translation>
    </message>
    <message>
        <source>The device&apos;s on-screen display settings could not be read; the name &quot;%1&quot; was not changed.</source>
        <translation>Не удалось прочитать настройки экранного меню устройства; имя «%1» не изменено.</translation>
    </message>
</context>
<context>
    <name>DeviceAddressFields</name>
    <message>
        <source>address or address:port</source>
        <translation>адрес или адрес:порт</translation>
    </message>
    <message>
        <source>The device&apos;s address. A device that answers on a port of its own is entered as address:port, for example 192.168.1.10:9000; without a port a camera is reached on port 8091 and an NVR on port 555.</source>
        <translation>Адрес устройства. Устройство, которое отвечает на собственном порту, вводится как адрес:порт, например 192.168.1.10:9000; без порта камера доступна на порту 8091, а NVR — на порту 555.</translation>
    </message>
    <message>
        <source>The device&apos;s ONVIF port. A port entered in the IP field as address:port is used instead.</source>
        <translation>Порт ONVIF устройства. Если в поле IP порт введён как адрес:порт, используется он.</translation>
    </message>
    <message>
        <source>The port of the video stream (RTSP). The port the device itself answers on is entered in the IP field as address:port.</source>
        <translation>Порт видеопотока (RTSP). Порт, на котором отвечает само устройство, вводится в поле IP как адрес:порт.</translation>
    </message>
</context>
<context>
    <name>DeviceManageWidget</name>
    <message>
        <source>The new channel layout of %1 could not be saved.</source>
        <translation>Не удалось сохранить новую раскладку каналов устройства %1.</translation>
    </message>
    <message>
        <source>The maximum number of device management has been reached</source>
        <translation>Достигнут предел числа устройств</translation>
    </message>
    <message>
        <source>Group Choice</source>
        <translation>Выбор группы</translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation>Выберите группу:</translation>
    </message>
    <message>
        <source>There are different network segment, modify these device&apos;s IP?</source>
        <translation>Есть устройства из другой подсети, изменить их IP?</translation>
    </message>
    <message>
        <source>The device has been added</source>
        <translation>Устройство уже добавлено</translation>
    </message>
    <message>
        <source>Only %1 devices can be added, the maximum device allows %2 devices</source>
        <translation>Можно добавить ещё %1 устройств, максимум %2</translation>
    </message>
    <message>
        <source>Add device failure</source>
        <translation>Не удалось добавить устройство</translation>
    </message>
    <message>
        <source>Add device success</source>
        <translation>Устройство добавлено</translation>
    </message>
    <message>
        <source>connection succeed</source>
        <translation>подключено</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>Ошибка подключения</translation>
    </message>
    <message>
        <source>user or password error</source>
        <translation>неверное имя или пароль</translation>
    </message>
    <message>
        <source>DeviceManageWidget</source>
        <translation>DeviceManageWidget</translation>
    </message>
    <message>
        <source>Searched device</source>
        <translation>Найденные устройства</translation>
    </message>
    <message>
        <source>Start SearchDev</source>
        <translation>Начать поиск</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>Добавить устройство</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>Изменить IP</translation>
    </message>
    <message>
        <source>Close DCHP</source>
        <translation>Выкл. DHCP</translation>
    </message>
    <message>
        <source>Open Full Netcom</source>
        <translation>Вкл. Full Netcom</translation>
    </message>
    <message>
        <source>Close Full Netcom</source>
        <translation>Выкл. Full Netcom</translation>
    </message>
    <message>
        <source>Restore Factory</source>
        <translation>Заводские настройки</translation>
    </message>
    <message>
        <source>One-Click Add</source>
        <translation>Добавить все</translation>
    </message>
    <message>
        <source>Added device</source>
        <translation>Добавленные устройства</translation>
    </message>
    <message>
        <source>Manual Device</source>
        <translation>Вручную</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Batch Upgrades</source>
        <translation>Пакетное обновление</translation>
    </message>
    <message>
        <source>Batch Modify</source>
        <translation>Пакетное изменение</translation>
    </message>
    <message>
        <source>Upload Configuration</source>
        <translation>Отправить конфигурацию</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>Тип устройства</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>протокол</translation>
    </message>
    <message>
        <source>Device SN</source>
        <translation>SN устройства</translation>
    </message>
    <message>
        <source>Cloud ID</source>
        <translation>Облачный ID</translation>
    </message>
    <message>
        <source>Full Netcom</source>
        <translation>Full Netcom</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Имя канала</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>Версия ФС</translation>
    </message>
    <message>
        <source>Device Names</source>
        <translation>Имена устройств</translation>
    </message>
    <message>
        <source>Connect State</source>
        <translation>Состояние связи</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected devices?</source>
        <translation>Удалить выбранные устройства?</translation>
    </message>
    <message>
        <source>Delete device failure</source>
        <translation>Не удалось удалить устройство</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>ONVIF devices do not support restoring factory settings</source>
        <translation>Устройства ONVIF не поддерживают сброс к заводским настройкам</translation>
    </message>
    <message>
        <source>Are you sure to restore the factory settings of the selected devices? They restart.</source>
        <translation>Сбросить выбранные устройства к заводским настройкам? Они перезагрузятся.</translation>
    </message>
    <message>
        <source>Restore success</source>
        <translation>Сброс выполнен</translation>
    </message>
    <message>
        <source>Restore failed on %1 of %2 devices</source>
        <translation>Сброс не удался на %1 из %2 устройств</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Not Support</source>
        <translation>Не поддерживается</translation>
    </message>
    <message>
        <source>Stop SearchDev</source>
        <translation>Остановить поиск</translation>
    </message>
    <message>
        <source>ONVIF devices do not support modifying IP addresses</source>
        <translation>Устройства ONVIF не поддерживают смену IP-адреса</translation>
    </message>
    <message>
        <source>Insufficient available IP addresses, some devices have not been modified!</source>
        <translation>Не хватает свободных IP-адресов, часть устройств не изменена!</translation>
    </message>
    <message>
        <source>These devices kept their address: %1</source>
        <translation>Эти устройства сохранили свой адрес: %1</translation>
    </message>
    <message>
        <source>These devices did not open Full Netcom: %1</source>
        <translation>Эти устройства не включили Full Netcom: %1</translation>
    </message>
    <message>
        <source>These devices did not close Full Netcom: %1</source>
        <translation>Эти устройства не выключили Full Netcom: %1</translation>
    </message>
    <message>
        <source>These devices did not close DHCP: %1</source>
        <translation>Эти устройства не выключили DHCP: %1</translation>
    </message>
    <message>
        <source>These devices could not be added: %1</source>
        <translation>Эти устройства не удалось добавить: %1</translation>
    </message>
    <message>
        <source>These devices were added but could not connect: %1</source>
        <translation>Эти устройства добавлены, но не удалось подключиться: %1</translation>
    </message>
    <message>
        <source>The LAN search could not start. Check the network connection and try again.</source>
        <translation>Не удалось запустить поиск в локальной сети. Проверьте сетевое подключение и повторите попытку.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>it did not answer as a device within %1 s.</source>
        <translation>оно не ответило как устройство за %1 с.</translation>
    </message>
    <message>
        <source>The device at %1 could not connect: %2</source>
        <translation>Устройство по адресу %1 не подключилось: %2</translation>
    </message>
    <message>
        <source>%1 (%2) could not connect: %3</source>
        <translation>%1 (%2) не подключилось: %3</translation>
    </message>
</context>
<context>
    <name>DeviceRegistry</name>
    <message>
        <source>The default device group could not be saved: the database refused it. It is shown for this session only.</source>
        <translation>Не удалось сохранить группу устройств по умолчанию: база данных отказала. Она показывается только в этом сеансе.</translation>
    </message>
    <message>
        <source>The stored device groups could not be read; they are kept as they are.</source>
        <translation>Не удалось прочитать сохранённые группы устройств; они хранятся как есть.</translation>
    </message>
</context>
<context>
    <name>DeviceRequest</name>
    <message>
        <source>Too many requests are waiting for the cloud; this one was not sent.</source>
        <translation>Слишком много запросов ожидает отправки в облако; этот запрос не отправлен.</translation>
    </message>
    <message>
        <source>The connection to the device was lost before it answered.</source>
        <translation>Соединение с устройством прервалось до его ответа.</translation>
    </message>
    <message>
        <source>The settings saved before are in force; the last change did not reach the device.</source>
        <translation>Действуют ранее сохранённые настройки; последнее изменение не дошло до устройства.</translation>
    </message>
    <message>
        <source>The settings saved before are in force; the device did not take the last change.</source>
        <translation>Действуют ранее сохранённые настройки; устройство не приняло последнее изменение.</translation>
    </message>
    <message>
        <source>The device took the settings saved before; the last change went unanswered and may or may not be in force.</source>
        <translation>Устройство приняло ранее сохранённые настройки; последнее изменение осталось без ответа и может действовать, а может и нет.</translation>
    </message>
    <message>
        <source>A change saved before went unanswered and may or may not be in force; the last change did not reach the device.</source>
        <translation>Ранее сохранённое изменение осталось без ответа и может действовать, а может и нет; последнее изменение не дошло до устройства.</translation>
    </message>
    <message>
        <source>A change saved before went unanswered and may or may not be in force; the device did not take the last change.</source>
        <translation>Ранее сохранённое изменение осталось без ответа и может действовать, а может и нет; устройство не приняло последнее изменение.</translation>
    </message>
    <message>
        <source>A change saved before and the last change went unanswered; each may or may not be in force.</source>
        <translation>Ранее сохранённое и последнее изменения остались без ответа; каждое может действовать, а может и нет.</translation>
    </message>
    <message>
        <source>The change may or may not be in force.</source>
        <translation>Изменение может действовать, а может и нет.</translation>
    </message>
    <message>
        <source>An earlier save still waits for the device&apos;s answer; this change was not sent.</source>
        <translation>Предыдущее сохранение ещё ждёт ответа устройства; это изменение не отправлено.</translation>
    </message>
    <message>
        <source>The device was removed from the device list; nothing more was sent to it.</source>
        <translation>Устройство удалено из списка устройств; ему больше ничего не отправлено.</translation>
    </message>
</context>
<context>
    <name>DeviceTree</name>
    <message>
        <source>Local Device</source>
        <translation>Локальные устройства</translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation>Облачные устройства</translation>
    </message>
</context>
<context>
    <name>DownloadDlg</name>
    <message>
        <source>retry</source>
        <translation>повторить</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>отмена</translation>
    </message>
    <message>
        <source>File Download</source>
        <translation>Загрузка файла</translation>
    </message>
    <message>
        <source>Download failed, Please check network</source>
        <translation>Ошибка загрузки, проверьте сеть</translation>
    </message>
    <message>
        <source>File corruption</source>
        <translation>Файл повреждён</translation>
    </message>
    <message>
        <source>Starting installation program, please wait...</source>
        <translation>Запуск установщика, подождите...</translation>
    </message>
    <message>
        <source>Download complete</source>
        <translation>Загрузка завершена</translation>
    </message>
</context>
<context>
    <name>DriveAwayManager</name>
    <message>
        <source>The device did not start the drive-away. Try again.</source>
        <translation>Устройство не запустило отпугивание. Повторите попытку.</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>driving away</source>
        <translation>отпугивание</translation>
    </message>
</context>
<context>
    <name>EditChannelNameDlg</name>
    <message>
        <source>Modify the channel name</source>
        <translation>Изменить имя канала</translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation>IP-канал</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Имя канала</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation>Устройство не в сети</translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation>Устройства, подключённые по ONVIF, не поддерживают настройку каналов</translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation>Устройства, подключённые по RTSP, не поддерживают настройку каналов</translation>
    </message>
    <message>
        <source>Channel Name-Channel options</source>
        <translation>Имя канала-Параметры канала</translation>
    </message>
    <message>
        <source>Maximum support input Two hundred and fifty-five bytes,
one chinese character is two bytes.</source>
        <translation>Можно ввести не более 255 байт,
один китайский иероглиф — два байта.</translation>
    </message>
    <message>
        <source>The NVR did not take the new name.</source>
        <translation>NVR не принял новое имя.</translation>
    </message>
    <message>
        <source>The NVR did not answer.</source>
        <translation>NVR не ответил.</translation>
    </message>
    <message>
        <source>The channel name could not be read from the NVR.</source>
        <translation>Не удалось прочитать имя канала из NVR.</translation>
    </message>
</context>
<context>
    <name>EditClientDevDlg</name>
    <message>
        <source>EditClientDevDlg</source>
        <translation>EditClientDevDlg</translation>
    </message>
    <message>
        <source>Edit Device</source>
        <translation>Изменить устройство</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Имя устройства</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>протокол</translation>
    </message>
    <message>
        <source>Video Port</source>
        <translation>Видеопорт</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Группа</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Порт</translation>
    </message>
    <message>
        <source>The Device information is incomplete, please confirm</source>
        <translation>Данные устройства неполные, проверьте</translation>
    </message>
    <message>
        <source>The device has exist, please comfirm!</source>
        <translation>Устройство уже существует, проверьте!</translation>
    </message>
    <message>
        <source>The device could not be saved, please try again</source>
        <translation>Не удалось сохранить устройство, повторите попытку</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Недопустимый ввод</translation>
    </message>
    <message>
        <source>The device is no longer in the device list, nothing was saved</source>
        <translation>Устройства больше нет в списке устройств, ничего не сохранено</translation>
    </message>
</context>
<context>
    <name>EditTimeSlotWidget</name>
    <message>
        <source>Time Slot</source>
        <translation>Интервал времени</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Close time slot</source>
        <translation>Очистить интервал</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>предупреждение</translation>
    </message>
    <message>
        <source>Time input error: Start time is later than end time, please re-enter!</source>
        <translation>Ошибка времени: начало позже окончания, введите заново!</translation>
    </message>
    <message>
        <source>Each time period cannot be crossed or included!</source>
        <translation>Интервалы не должны пересекаться или включать друг друга!</translation>
    </message>
</context>
<context>
    <name>FloatingWindow</name>
    <message>
        <source>Kalmora - Floating Window</source>
        <translation>Kalmora - Плавающее окно</translation>
    </message>
</context>
<context>
    <name>GB28181EditVideoChnDlg</name>
    <message>
        <source>GB28181EditVideoChnDlg</source>
        <translation>GB28181EditVideoChnDlg</translation>
    </message>
    <message>
        <source>Video channel SIP ID</source>
        <translation>SIP ID видеоканала</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>-Channel</source>
        <translation>-Канал</translation>
    </message>
    <message>
        <source>Please enter a valid:Video channel SIP ID</source>
        <translation>Введите допустимое значение:SIP ID видеоканала</translation>
    </message>
</context>
<context>
    <name>GB28181EditVideoInputDlg</name>
    <message>
        <source>GB28181EditVideoInputDlg</source>
        <translation>GB28181EditVideoInputDlg</translation>
    </message>
    <message>
        <source>Alarm Input SIP ID</source>
        <translation>SIP ID тревожного входа</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>-Input</source>
        <translation>-Вход</translation>
    </message>
    <message>
        <source>Please enter a valid:Alarm input SIP ID</source>
        <translation>Введите допустимое значение:SIP ID тревожного входа</translation>
    </message>
</context>
<context>
    <name>HW_Audio_Board_Input_Widget</name>
    <message>
        <source>Normal infraredlight and pwm whitelight</source>
        <translation>Обычная ИК и PWM белая подсветка</translation>
    </message>
    <message>
        <source>Normal infraredlight</source>
        <translation>Обычная ИК-подсветка</translation>
    </message>
    <message>
        <source>PWM white light board</source>
        <translation>Плата PWM белого света</translation>
    </message>
    <message>
        <source>PWM Infrared Light Board</source>
        <translation>Плата PWM ИК-подсветки</translation>
    </message>
    <message>
        <source>PWM infrared and white light board</source>
        <translation>Плата PWM ИК и белого света</translation>
    </message>
    <message>
        <source>Audio input type</source>
        <translation>Тип аудиовхода</translation>
    </message>
    <message>
        <source>Light board opening control</source>
        <translation>Управление включением подсветки</translation>
    </message>
    <message>
        <source>Light board type</source>
        <translation>Тип платы подсветки</translation>
    </message>
    <message>
        <source>Light board brightness</source>
        <translation>Яркость подсветки</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>Микрофон</translation>
    </message>
    <message>
        <source>Line-In</source>
        <translation>Линейный вход</translation>
    </message>
    <message>
        <source>Dual Mic</source>
        <translation>Два микрофона</translation>
    </message>
    <message>
        <source>Low level</source>
        <translation>Низкий уровень</translation>
    </message>
    <message>
        <source>High level</source>
        <translation>Высокий уровень</translation>
    </message>
    <message>
        <source>Passive infrared light board</source>
        <translation>Плата пассивной ИК-подсветки</translation>
    </message>
    <message>
        <source>BMW Warm Light Board</source>
        <translation>Плата BMW тёплого света</translation>
    </message>
    <message>
        <source>BMW white light board</source>
        <translation>Плата BMW белого света</translation>
    </message>
    <message>
        <source>BMW Infrared Light Board</source>
        <translation>Плата BMW ИК-подсветки</translation>
    </message>
    <message>
        <source>BMW infrared warm light board</source>
        <translation>Плата BMW ИК и тёплого света</translation>
    </message>
    <message>
        <source>BMW infrared white light board</source>
        <translation>Плата BMW ИК и белого света</translation>
    </message>
    <message>
        <source>No light board</source>
        <translation>Нет платы подсветки</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Audio Board Input</source>
        <translation>Вход аудиоплаты</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>LivePane</name>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>Время синхронизировано</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>Устройство не ответило вовремя</translation>
    </message>
    <message>
        <source>The device refused the time (error %1).</source>
        <translation>Устройство отклонило время (ошибка %1).</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>Не удалось синхронизировать время</translation>
    </message>
</context>
<context>
    <name>LocalVideoReplayWnd</name>
    <message>
        <source>The replay could not move to the chosen time; it plays on from where it is.</source>
        <translation>Воспроизведение не удалось перенести на выбранное время; оно продолжается с текущего места.</translation>
    </message>
    <message>
        <source>Capture failed. %1</source>
        <translation>Не удалось сделать снимок. %1</translation>
    </message>
    <message>
        <source>Current Device:</source>
        <translation>Текущее устройство:</translation>
    </message>
    <message>
        <source>Local video</source>
        <translation>Локальное видео</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Timed video</source>
        <translation>Запись по расписанию</translation>
    </message>
    <message>
        <source>IO alarm</source>
        <translation>Тревога IO</translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation>Детектор движения</translation>
    </message>
    <message>
        <source>Audio and video</source>
        <translation>Аудио и видео</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>Sub-stream</source>
        <translation>Доп. поток</translation>
    </message>
    <message>
        <source>Inquire</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation>По возрастанию</translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation>По убыванию</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>Frame skip</source>
        <translation>Пропуск кадров</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Предыдущий</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Следующий</translation>
    </message>
    <message>
        <source>multiple</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Полный экран</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Окна</translation>
    </message>
    <message>
        <source>1 / 4 views</source>
        <translation>1 / 4 окна</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Громкость</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Default group</source>
        <translation>Группа по умолчанию</translation>
    </message>
    <message>
        <source>Full screen display</source>
        <translation>Во весь экран</translation>
    </message>
    <message>
        <source>Standard display</source>
        <translation>Обычный вид</translation>
    </message>
    <message>
        <source>Browse the catalog</source>
        <translation>Обзор папки</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Local video playback failed</source>
        <translation>Ошибка воспроизведения локального видео</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Capture failed</source>
        <translation>Не удалось сделать снимок</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>Не удалось создать папку</translation>
    </message>
    <message>
        <source>%n file(s) of this day could not be read and were skipped.</source>
        <translation>Файлов этого дня, которые не удалось прочитать и пришлось пропустить: %n.</translation>
    </message>
    <message>
        <source>No record!</source>
        <translation>Нет записей!</translation>
    </message>
    <message>
        <source>prompt</source>
        <translation>Подсказка</translation>
    </message>
</context>
<context>
    <name>LockScreenWidget</name>
    <message>
        <source>Please enter a password</source>
        <translation>Введите пароль</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Wrong password, please try again</source>
        <translation>Неверный пароль, повторите ввод</translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <source>Your login choices could not be saved; the next start does not know them.</source>
        <translation>Не удалось сохранить параметры входа; при следующем запуске они не будут известны.</translation>
    </message>
    <message>
        <source>View Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Local user login</source>
        <translation>Локальный вход</translation>
    </message>
    <message>
        <source>Platform user login</source>
        <translation>Облачный вход</translation>
    </message>
    <message>
        <source>Kalmora App QR code scanning </source>
        <translation>Сканируйте QR-код в Kalmora App </translation>
    </message>
    <message>
        <source>(v8.3.2 and above)</source>
        <translation>(v8.3.2 и выше)</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>Автовход</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Remember password </source>
        <translation>Запомнить пароль </translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Scan code to login</source>
        <translation>Вход по QR-коду</translation>
    </message>
    <message>
        <source>Repair mode</source>
        <translation>Режим ремонта</translation>
    </message>
    <message>
        <source>Factory mode</source>
        <translation>Заводской режим</translation>
    </message>
    <message>
        <source>Kalmora</source>
        <translation>Kalmora</translation>
    </message>
    <message>
        <source>Whether to delete the user information?</source>
        <translation>Удалить данные пользователя?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>Cloud UserName</source>
        <translation>Облачный аккаунт</translation>
    </message>
    <message>
        <source>Cloud Password</source>
        <translation>Облачный пароль</translation>
    </message>
    <message>
        <source>Please enter the cloud platform registration account</source>
        <translation>Ваш облачный аккаунт</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Введите пароль</translation>
    </message>
    <message>
        <source>Login failed and the password was incorrect</source>
        <translation>Ошибка входа: неверный пароль</translation>
    </message>
    <message>
        <source>Logining...</source>
        <translation>Вход...</translation>
    </message>
    <message>
        <source>&lt;u&gt;Rescan QR code&lt;/u&gt;</source>
        <translation>&lt;u&gt;Сканировать QR-код снова&lt;/u&gt;</translation>
    </message>
    <message>
        <source>&lt;u&gt;Scan the code to log in using the APP&lt;/u&gt;</source>
        <translation>&lt;u&gt;Вход по QR-коду через приложение&lt;/u&gt;</translation>
    </message>
    <message>
        <source>&lt;u&gt;Login with account and password&lt;/u&gt;</source>
        <translation>&lt;u&gt;Вход по аккаунту и паролю&lt;/u&gt;</translation>
    </message>
    <message>
        <source>&lt;u&gt;Click to refresh&lt;/u&gt;</source>
        <translation>&lt;u&gt;Нажмите, чтобы обновить&lt;/u&gt;</translation>
    </message>
</context>
<context>
    <name>LogoTagline</name>
    <message>
        <source>Video surveillance</source>
        <translation>Видеонаблюдение</translation>
    </message>
</context>
<context>
    <name>MD_AudioCode_Widget</name>
    <message>
        <source>Audio Encode</source>
        <translation>Кодирование аудио</translation>
    </message>
    <message>
        <source>Enable Encode</source>
        <translation>Включить кодирование</translation>
    </message>
    <message>
        <source>Encode Type</source>
        <translation>Тип кодирования</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>Частота дискретизации</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Битрейт</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
</context>
<context>
    <name>MD_AudioCollect_Widget</name>
    <message>
        <source>Audio Capture</source>
        <translation>Захват аудио</translation>
    </message>
    <message>
        <source>Capture Volume(1-100)</source>
        <translation>Громкость захвата(1-100)</translation>
    </message>
    <message>
        <source>Play Volume(1-100)</source>
        <translation>Громкость воспроизв.(1-100)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The volume value must be between 1-100 integers</source>
        <translation>Громкость должна быть целым числом от 1 до 100</translation>
    </message>
</context>
<context>
    <name>MD_FillLight_Widget</name>
    <message>
        <source>The light board settings were saved; the light switch settings were not.</source>
        <translation>Настройки платы подсветки сохранены; настройки переключения света не сохранены.</translation>
    </message>
    <message>
        <source>The light board settings were saved; the light switch settings went unanswered and may or may not be in force.</source>
        <translation>Настройки платы подсветки сохранены; настройки переключения света остались без ответа и могут действовать, а могут и нет.</translation>
    </message>
    <message>
        <source>Intelligent dougle light</source>
        <translation>Умная двойная подсветка</translation>
    </message>
    <message>
        <source>infrared mode</source>
        <translation>ИК-режим</translation>
    </message>
    <message>
        <source>White light mode</source>
        <translation>Режим белого света</translation>
    </message>
    <message>
        <source>FillLight Set</source>
        <translation>Настройка подсветки</translation>
    </message>
    <message>
        <source>LightType</source>
        <translation>Тип подсветки</translation>
    </message>
    <message>
        <source>LightControl</source>
        <translation>Управление подсветкой</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматически</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Вручную</translation>
    </message>
    <message>
        <source>LightBrightness</source>
        <translation>Яркость подсветки</translation>
    </message>
    <message>
        <source>LightSwitch</source>
        <translation>Вкл./выкл. подсветки</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>По времени</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл.</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Вкл.</translation>
    </message>
    <message>
        <source>Turn on early</source>
        <translation>Включать раньше</translation>
    </message>
    <message>
        <source>Turn on late</source>
        <translation>Включать позже</translation>
    </message>
    <message>
        <source>Turn off late</source>
        <translation>Выключать позже</translation>
    </message>
    <message>
        <source>Turn off early</source>
        <translation>Выключать раньше</translation>
    </message>
    <message>
        <source>Light-on sensitivity</source>
        <translation>Чувствительность включения</translation>
    </message>
    <message>
        <source>Light-off sensitivity</source>
        <translation>Чувствительность выключения</translation>
    </message>
    <message>
        <source>Turn on time</source>
        <translation>Время включения</translation>
    </message>
    <message>
        <source>Turn off time</source>
        <translation>Время выключения</translation>
    </message>
    <message>
        <source>Light Switch</source>
        <translation>Вкл./выкл. подсветки</translation>
    </message>
    <message>
        <source>Default parameter</source>
        <translation>Параметры по умолчанию</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
</context>
<context>
    <name>MD_MediaPage</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>MD_MediaStatus_Widget</name>
    <message>
        <source>CBR</source>
        <translation>CBR</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>VBR</translation>
    </message>
    <message>
        <source>CVBR</source>
        <translation>CVBR</translation>
    </message>
    <message>
        <source>Media Info</source>
        <translation>Медиаинформация</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Encode Format</source>
        <translation>Формат кодирования</translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation>Управление битрейтом</translation>
    </message>
    <message>
        <source>I Fram Interval</source>
        <translation>Интервал I-кадров</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Битрейт</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>Частота кадров</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>720P</source>
        <translation>720P</translation>
    </message>
    <message>
        <source>H264</source>
        <translation>H264</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>Доп. поток</translation>
    </message>
    <message>
        <source>640X360</source>
        <translation>640X360</translation>
    </message>
</context>
<context>
    <name>MD_PicCapture_Widget</name>
    <message>
        <source>Picture Capture</source>
        <translation>Захват снимков</translation>
    </message>
    <message>
        <source>Snap Capture</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>Picture Source</source>
        <translation>Источник снимка</translation>
    </message>
    <message>
        <source>Picture Quality(20-100)</source>
        <translation>Качество снимка(20-100)</translation>
    </message>
    <message>
        <source>Capture Speed(1-2)</source>
        <translation>Скорость съёмки(1-2)</translation>
    </message>
    <message>
        <source>P/S</source>
        <translation>Кадр/с</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The value of the image quality must be between the integers of the [20-100]</source>
        <translation>Качество снимка должно быть целым числом от [20-100]</translation>
    </message>
    <message>
        <source>The value of the snap speed must be between the integers of [1-2]</source>
        <translation>Скорость съёмки должна быть целым числом от [1-2]</translation>
    </message>
</context>
<context>
    <name>MD_PrivacyHide_Widget</name>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Left-click and drag to draw the occlusion area, (up to 4 areas) 
Left-click the selected area to cancel the area and reselect</source>
        <translation>Зажмите левую кнопку и тяните, чтобы нарисовать маску (до 4 областей)
Щёлкните выбранную область, чтобы отменить её и выбрать заново</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>No mask area is drawn on the picture, so nothing was saved. Draw an area first; Clear removes every mask.</source>
        <translation>На изображении не нарисована маска, ничего не сохранено. Сначала нарисуйте область; «Очистить» удаляет все маски.</translation>
    </message>
    <message>
        <source>The mask areas have not been read from the device, so nothing was saved.</source>
        <translation>Маски ещё не прочитаны с устройства, ничего не сохранено.</translation>
    </message>
</context>
<context>
    <name>MD_TimeTitle_Widget</name>
    <message>
        <source>Time and Title</source>
        <translation>Время и заголовок</translation>
    </message>
    <message>
        <source>Show Week</source>
        <translation>Показывать день недели</translation>
    </message>
    <message>
        <source>The length of a line is limited to 30 characters (15 Chinese characters)</source>
        <translation>Строка не длиннее 30 символов (15 китайских иероглифов)</translation>
    </message>
    <message>
        <source>OSD</source>
        <translation>OSD</translation>
    </message>
    <message>
        <source>Overlap Information</source>
        <translation>Наложение</translation>
    </message>
    <message>
        <source>Time Pos</source>
        <translation>Положение времени</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>Формат времени</translation>
    </message>
    <message>
        <source>Title Pos</source>
        <translation>Положение заголовка</translation>
    </message>
    <message>
        <source>Title Message(^split multi-line)</source>
        <translation>Текст заголовка(^ разделяет строки)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The time and the title is a must</source>
        <translation>Время и заголовок обязательны</translation>
    </message>
</context>
<context>
    <name>MD_VideoCode_Widget</name>
    <message>
        <source>Tick &quot;Main Stream&quot; to see the main stream here</source>
        <translation>Отметьте «Основной поток», чтобы видеть здесь основной поток</translation>
    </message>
    <message>
        <source>CBR</source>
        <translation>CBR</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>VBR</translation>
    </message>
    <message>
        <source>CVBR</source>
        <translation>CVBR</translation>
    </message>
    <message>
        <source>(50-2000)kbps</source>
        <translation>(50-2000)kbps</translation>
    </message>
    <message>
        <source>(500-8000)kbps</source>
        <translation>(500-8000)kbps</translation>
    </message>
    <message>
        <source>Video Encode</source>
        <translation>Кодирование видео</translation>
    </message>
    <message>
        <source>Encode Format</source>
        <translation>Формат кодирования</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation>Управление битрейтом</translation>
    </message>
    <message>
        <source>I Frame Interval</source>
        <translation>Интервал I-кадров</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Битрейт</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>Частота кадров</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>Доп. поток</translation>
    </message>
    <message>
        <source>(1-200)</source>
        <translation>(1-200)</translation>
    </message>
    <message>
        <source>Video Encode Advanced Parameter Setup</source>
        <translation>Расширенные параметры кодирования</translation>
    </message>
    <message>
        <source>WDR Setting</source>
        <translation>Настройка WDR</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Время начала</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Время окончания</translation>
    </message>
    <message>
        <source>Private data</source>
        <translation>Частные данные</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>I frame interval between 1-200</source>
        <translation>Интервал I-кадров от 1 до 200</translation>
    </message>
    <message>
        <source>Main stream bitrate between [%1-%2]</source>
        <translation>Битрейт основного потока в пределах [%1-%2]</translation>
    </message>
    <message>
        <source>Sub stream bitrate between [%1-%2]</source>
        <translation>Битрейт доп. потока в пределах [%1-%2]</translation>
    </message>
    <message>
        <source>Sub stream framerate can not greater than main stream framerate</source>
        <translation>Частота кадров доп. потока не может превышать основной</translation>
    </message>
</context>
<context>
    <name>MD_VideoCollect_Widget</name>
    <message>
        <source>Day Model</source>
        <translation>День</translation>
    </message>
    <message>
        <source>Night Model</source>
        <translation>Ночь</translation>
    </message>
    <message>
        <source>Longest exposure time</source>
        <translation>Макс. выдержка</translation>
    </message>
    <message>
        <source>AE Step</source>
        <translation>Шаг AE</translation>
    </message>
    <message>
        <source>AE Tolerance</source>
        <translation>Допуск AE</translation>
    </message>
    <message>
        <source>Exposure mode</source>
        <translation>Режим экспозиции</translation>
    </message>
    <message>
        <source>Electronic shutter</source>
        <translation>Электронный затвор</translation>
    </message>
    <message>
        <source>Daytime gain intensity</source>
        <translation>Дневное усиление</translation>
    </message>
    <message>
        <source>Night gain intensity</source>
        <translation>Ночное усиление</translation>
    </message>
    <message>
        <source>AWB Mode</source>
        <translation>Режим AWB</translation>
    </message>
    <message>
        <source>AWB Red Gain</source>
        <translation>AWB усиление красного</translation>
    </message>
    <message>
        <source>AWB Blue Gain</source>
        <translation>AWB усиление синего</translation>
    </message>
    <message>
        <source>WDR Mode</source>
        <translation>Режим WDR</translation>
    </message>
    <message>
        <source>Strenth Target</source>
        <translation>Целевая сила</translation>
    </message>
    <message>
        <source>DRC Start Time</source>
        <translation>Начало DRC</translation>
    </message>
    <message>
        <source>DRC End Time</source>
        <translation>Конец DRC</translation>
    </message>
    <message>
        <source>IDC Enable</source>
        <translation>IDC вкл.</translation>
    </message>
    <message>
        <source>IDC CenterX</source>
        <translation>IDC центр X</translation>
    </message>
    <message>
        <source>IDC CenterY</source>
        <translation>IDC центр Y</translation>
    </message>
    <message>
        <source>IDC Ratio</source>
        <translation>IDC коэффициент</translation>
    </message>
    <message>
        <source>Super black light</source>
        <translation>Супер черный свет</translation>
    </message>
    <message>
        <source>Star light</source>
        <translation>Звёздный свет</translation>
    </message>
    <message>
        <source>Through Fog Mode</source>
        <translation>Режим антитумана</translation>
    </message>
    <message>
        <source>Advaced config</source>
        <translation>Расширенные настройки</translation>
    </message>
    <message>
        <source>Video production</source>
        <translation>Видеостандарт</translation>
    </message>
    <message>
        <source>Brightness(0-255)</source>
        <translation>Яркость(0-255)</translation>
    </message>
    <message>
        <source>CB Saturation(0-255)</source>
        <translation>Насыщенность CB(0-255)</translation>
    </message>
    <message>
        <source>CR Saturation(0-255)</source>
        <translation>Насыщенность CR(0-255)</translation>
    </message>
    <message>
        <source>Contrast(0-255)</source>
        <translation>Контраст(0-255)</translation>
    </message>
    <message>
        <source>Horizon migration(0-16)</source>
        <translation>Гориз. смещение(0-16)</translation>
    </message>
    <message>
        <source>Vertical migration(0-8)</source>
        <translation>Верт. смещение(0-8)</translation>
    </message>
    <message>
        <source>IRCUT Mode</source>
        <translation>Режим IRCUT</translation>
    </message>
    <message>
        <source>Color to black</source>
        <translation>Цвет в ч/б</translation>
    </message>
    <message>
        <source>Black to color</source>
        <translation>Ч/б в цвет</translation>
    </message>
    <message>
        <source>IRcut Delay(0-15)</source>
        <translation>Задержка IRcut(0-15)</translation>
    </message>
    <message>
        <source>IRcut Delay(1-15)</source>
        <translation>Задержка IRcut(1-15)</translation>
    </message>
    <message>
        <source>Start time of Night</source>
        <translation>Начало ночи</translation>
    </message>
    <message>
        <source>End time of Night</source>
        <translation>Конец ночи</translation>
    </message>
    <message>
        <source>Saturation(0-255)</source>
        <translation>Насыщенность(0-255)</translation>
    </message>
    <message>
        <source>Sharpness(0-255)</source>
        <translation>Резкость(0-255)</translation>
    </message>
    <message>
        <source>Backlight(0-255)</source>
        <translation>Подсветка(0-255)</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Формат видео</translation>
    </message>
    <message>
        <source>Night and day</source>
        <translation>День/ночь</translation>
    </message>
    <message>
        <source>White balance</source>
        <translation>Баланс белого</translation>
    </message>
    <message>
        <source>Automatic exposure white balance</source>
        <translation>Автоэкспозиция и баланс белого</translation>
    </message>
    <message>
        <source>Image acquisition mode</source>
        <translation>Режим захвата изображения</translation>
    </message>
    <message>
        <source>Horizon Flip</source>
        <translation>Отразить гориз.</translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <translation>Отразить верт.</translation>
    </message>
    <message>
        <source>Corridor Mode</source>
        <translation>Коридорный режим</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>IRCut Setting</source>
        <translation>Настройка IRCut</translation>
    </message>
    <message>
        <source>Video Capture</source>
        <translation>Захват видео</translation>
    </message>
</context>
<context>
    <name>MainChannelManageWidget</name>
    <message>
        <source>CH.</source>
        <translation>Кан.</translation>
    </message>
    <message>
        <source>device Address</source>
        <translation>адрес устройства</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Протокол</translation>
    </message>
    <message>
        <source>Channel Names</source>
        <translation>Имена каналов</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>Версия ФС</translation>
    </message>
    <message>
        <source>MainChannelManageWidget</source>
        <translation>MainChannelManageWidget</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>Управление видео</translation>
    </message>
    <message>
        <source>Searched device</source>
        <translation>Найденные устройства</translation>
    </message>
    <message>
        <source>Search Dev</source>
        <translation>Поиск устройств</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>Изменить IP</translation>
    </message>
    <message>
        <source>Batch Modify</source>
        <translation>Пакетное изменение</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>Добавить устройство</translation>
    </message>
    <message>
        <source>Add All</source>
        <translation>Добавить все</translation>
    </message>
    <message>
        <source>Added device</source>
        <translation>Добавленные устройства</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>NVR Network Set</source>
        <translation>Сеть NVR</translation>
    </message>
    <message>
        <source>Modify the Channel</source>
        <translation>Изменить канал</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>не подключено</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>подключение</translation>
    </message>
    <message>
        <source>connection succeed</source>
        <translation>подключено</translation>
    </message>
    <message>
        <source>Connection failed: username or password is error</source>
        <translation>Ошибка подключения: неверное имя или пароль</translation>
    </message>
    <message>
        <source>Connection failure: network limit</source>
        <translation>Ошибка подключения: ограничение сети</translation>
    </message>
    <message>
        <source>Connection failed: communication error</source>
        <translation>Ошибка подключения: ошибка связи</translation>
    </message>
    <message>
        <source>Connection failed: other errors</source>
        <translation>Ошибка подключения: другие ошибки</translation>
    </message>
    <message>
        <source>Has been disconnected</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Get configuration failed</source>
        <translation>Не удалось получить конфигурацию</translation>
    </message>
    <message>
        <source>Disconnected from the network</source>
        <translation>Сеть отключена</translation>
    </message>
    <message>
        <source>IP conflict</source>
        <translation>Конфликт IP</translation>
    </message>
    <message>
        <source>lack of resources</source>
        <translation>недостаточно ресурсов</translation>
    </message>
    <message>
        <source>Bit stream exception</source>
        <translation>Ошибка потока</translation>
    </message>
    <message>
        <source>main stream disconnect</source>
        <translation>основной поток прерван</translation>
    </message>
    <message>
        <source>sub stream disconnect</source>
        <translation>доп. поток прерван</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>неизвестно</translation>
    </message>
    <message>
        <source>The NVR did not delete the channel.</source>
        <translation>NVR не удалил канал.</translation>
    </message>
    <message>
        <source>The NVR did not bind the camera.</source>
        <translation>NVR не привязал камеру.</translation>
    </message>
    <message>
        <source>It did not answer.</source>
        <translation>Ответа нет.</translation>
    </message>
    <message>
        <source>It answered with error %1.</source>
        <translation>Ответ с ошибкой %1.</translation>
    </message>
    <message>
        <source>The NVR did not confirm the new address of %1.</source>
        <translation>NVR не подтвердил новый адрес %1.</translation>
    </message>
    <message>
        <source>The request could not be sent.</source>
        <translation>Запрос не удалось отправить.</translation>
    </message>
    <message>
        <source>The NVR did not search for cameras.</source>
        <translation>NVR не выполнил поиск камер.</translation>
    </message>
    <message>
        <source>The NVR did not send its channel list: the channels shown may be out of date.</source>
        <translation>NVR не прислал список каналов: показанные каналы могут быть устаревшими.</translation>
    </message>
</context>
<context>
    <name>MainView</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>The current graphics card performance may be too low, hardware acceleration has been disabled</source>
        <translation>Производительность видеокарты может быть недостаточной, аппаратное ускорение отключено</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>No video preview permission</source>
        <translation>Нет права на просмотр видео</translation>
    </message>
    <message>
        <source>This channel is already being previewed in another window; drag that window to move it</source>
        <translation>Этот канал уже просматривается в другом окне; чтобы переместить его, перетащите то окно</translation>
    </message>
    <message>
        <source>The device is offline and cannot be previewed</source>
        <translation>Устройство не в сети, просмотр невозможен</translation>
    </message>
</context>
<context>
    <name>MainViewConsoleForm</name>
    <message>
        <source>
Current scheme:</source>
        <translation>
Текущая схема:</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Полный экран</translation>
    </message>
    <message>
        <source>Custom display</source>
        <translation>Своя раскладка</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Остановить все</translation>
    </message>
    <message>
        <source>Configure the patrol scheme</source>
        <translation>Настроить схему обхода</translation>
    </message>
    <message>
        <source>Start Patrol</source>
        <translation>Начать обход</translation>
    </message>
    <message>
        <source>Start Elect Zoom</source>
        <translation>Включить цифровой зум</translation>
    </message>
    <message>
        <source>One-click Capture</source>
        <translation>Снимок всех окон</translation>
    </message>
    <message>
        <source>One click start recording</source>
        <translation>Начать запись во всех окнах</translation>
    </message>
    <message>
        <source>Patroling...</source>
        <translation>Обход...</translation>
    </message>
    <message>
        <source>call</source>
        <translation>вызвать</translation>
    </message>
    <message>
        <source>Floating Window</source>
        <translation>Плавающее окно</translation>
    </message>
    <message>
        <source>1 Screen</source>
        <translation>1 окно</translation>
    </message>
    <message>
        <source>4 Screen</source>
        <translation>4 окна</translation>
    </message>
    <message>
        <source>9 Screen</source>
        <translation>9 окон</translation>
    </message>
    <message>
        <source>16 Screen</source>
        <translation>16 окон</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Ещё</translation>
    </message>
    <message>
        <source>Paved display</source>
        <translation>Мозаика</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation>Запись слишком короткая. Остановите её через 10 секунд</translation>
    </message>
    <message>
        <source>One click stop recording</source>
        <translation>Остановить запись во всех окнах</translation>
    </message>
    <message>
        <source>The snap has been executed</source>
        <translation>Снимок сделан</translation>
    </message>
    <message>
        <source>Stop Elect Zoom</source>
        <translation>Выключить цифровой зум</translation>
    </message>
    <message>
        <source>Stop Patrol</source>
        <translation>Остановить обход</translation>
    </message>
    <message>
        <source>%1 of %2 snapshots were taken; the others could not be written</source>
        <translation>Сделано снимков: %1 из %2; остальные не удалось записать</translation>
    </message>
    <message>
        <source>No snapshot was taken: the pictures could not be written</source>
        <translation>Снимок не сделан: изображения не удалось записать</translation>
    </message>
    <message>
        <source>No snapshot was taken: no window is playing</source>
        <translation>Снимок не сделан: ни одно окно не воспроизводит видео</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>The downloaded installer failed its check (%1); %2 is not the client's own download and was left as it is. The client keeps running.</source>
        <translation>Загруженный установщик не прошёл проверку (%1); %2 не является собственной загрузкой клиента и оставлен как есть. Клиент продолжает работу.</translation>
    </message>
    <message>
        <source>The choice to ignore this version could not be saved; the next start offers it again.</source>
        <translation>Не удалось сохранить выбор пропустить эту версию; при следующем запуске она будет предложена снова.</translation>
    </message>
    <message>
        <source>The automatic login could not be turned off, so the next start may log in again.</source>
        <translation>Не удалось отключить автоматический вход, поэтому при следующем запуске вход может выполниться снова.</translation>
    </message>
    <message>
        <source>The stored device list could not be read, so no devices are shown. The stored devices are kept as they are.</source>
        <translation>Не удалось прочитать сохранённый список устройств, поэтому устройства не показаны. Сохранённые устройства остаются без изменений.</translation>
    </message>
    <message>
        <source>The devices found could not be saved on this computer and were not added.</source>
        <translation>Найденные устройства не удалось сохранить на этом компьютере, они не добавлены.</translation>
    </message>
    <message>
        <source>%1 of the devices found could not be saved on this computer and were not added.</source>
        <translation>%1 из найденных устройств не удалось сохранить на этом компьютере, они не добавлены.</translation>
    </message>
    <message>
        <source>More features</source>
        <translation>Другие функции</translation>
    </message>
    <message>
        <source>Not Logged In</source>
        <translation>Не выполнен вход</translation>
    </message>
    <message>
        <source>Boot Automatic</source>
        <translation>Автозапуск</translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation>Блокировка экрана</translation>
    </message>
    <message>
        <source>Change user</source>
        <translation>Сменить пользователя</translation>
    </message>
    <message>
        <source>modify local password</source>
        <translation>Изменить локальный пароль</translation>
    </message>
    <message>
        <source>Clipvane</source>
        <translation>Clipvane</translation>
    </message>
    <message>
        <source>login local account</source>
        <translation>Войти в локальный аккаунт</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>(New Version)</source>
        <translation>(Новая версия)</translation>
    </message>
    <message>
        <source>Aging time reset succeed</source>
        <translation>Время старения сброшено</translation>
    </message>
    <message>
        <source>Aging time reset failed</source>
        <translation>Не удалось сбросить время старения</translation>
    </message>
    <message>
        <source>Get aging time failed</source>
        <translation>Не удалось получить время старения</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Factory reset succeed</source>
        <translation>Сброс к заводским выполнен</translation>
    </message>
    <message>
        <source>Factory reset failed(Failed to get the serial number)</source>
        <translation>Сброс к заводским не удался(не получен серийный номер)</translation>
    </message>
    <message>
        <source>Factory reset failed</source>
        <translation>Сброс к заводским не удался</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Login status is invalid, please login again and use</source>
        <translation>Сеанс недействителен, войдите снова</translation>
    </message>
    <message>
        <source>Login again</source>
        <translation>Войти снова</translation>
    </message>
    <message>
        <source>The client could not be set to start with the system.</source>
        <translation>Не удалось включить запуск клиента вместе с системой.</translation>
    </message>
    <message>
        <source>The client&apos;s start with the system could not be turned off.</source>
        <translation>Не удалось отключить запуск клиента вместе с системой.</translation>
    </message>
    <message>
        <source>Clipvane could not be started (%1).</source>
        <translation>Не удалось запустить Clipvane (%1).</translation>
    </message>
    <message>
        <source>The device did not send its configuration. Please try again.</source>
        <translation>Устройство не прислало свою конфигурацию. Повторите попытку.</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>Устройство не ответило вовремя</translation>
    </message>
    <message>
        <source>Clear function code succeed</source>
        <translation>Код функции очищен</translation>
    </message>
    <message>
        <source>Clear function code failed</source>
        <translation>Не удалось очистить код функции</translation>
    </message>
    <message>
        <source>The clear function is not supported</source>
        <translation>Очистка не поддерживается</translation>
    </message>
    <message>
        <source>Strategy Choice</source>
        <translation>Выбор стратегии</translation>
    </message>
    <message>
        <source>Please select a strategy:</source>
        <translation>Выберите стратегию:</translation>
    </message>
    <message>
        <source>%1 devices in the group already exist in other policies. </source>
        <translation>%1 устройств группы уже есть в других стратегиях. </translation>
    </message>
    <message>
        <source>If you continue to enable all videos, conflicting devices in other policies will be removed</source>
        <translation>Если продолжить включение записи, конфликтующие устройства будут удалены из других стратегий</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The device in the policy has reached the upper limit(%1)</source>
        <translation>Достигнут предел устройств в стратегии(%1)</translation>
    </message>
    <message>
        <source>Group Choice</source>
        <translation>Выбор группы</translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation>Выберите группу:</translation>
    </message>
    <message>
        <source>Currently downloading, do you want to end the download and jump to the interface?</source>
        <translation>Идёт загрузка. Прервать её и перейти?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>RepairMode
%1</source>
        <translation>Режим ремонта
%1</translation>
    </message>
    <message>
        <source>Main View</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Device Manage</source>
        <translation>Устройства</translation>
    </message>
    <message>
        <source>Local Video Playback</source>
        <translation>Локальное видео</translation>
    </message>
    <message>
        <source>Device Video Playback</source>
        <translation>Видео устройства</translation>
    </message>
    <message>
        <source>Record Schedule</source>
        <translation>Расписание записи</translation>
    </message>
    <message>
        <source>Sys.Setting</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>There are different network segment, modify these device&apos;s IP?</source>
        <translation>Есть устройства из другой подсети, изменить их IP?</translation>
    </message>
    <message>
        <source>modify different network segment devices</source>
        <translation>изменить устройства другой подсети</translation>
    </message>
    <message>
        <source>modify conflict ip devices</source>
        <translation>изменить устройства с конфликтом IP</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>The downloaded installer failed its check and was deleted (%1). The client keeps running.</source>
        <translation>Скачанный установщик не прошёл проверку и удалён (%1). Клиент продолжает работу.</translation>
    </message>
    <message>
        <source>The new version was downloaded and checked, but its installer cannot be started here (%1). The client keeps running. The checked installer is:
%2</source>
        <translation>Новая версия скачана и проверена, но её установщик нельзя запустить здесь (%1). Клиент продолжает работу. Проверенный установщик:
%2</translation>
    </message>
    <message>
        <source>The installer could not be started. The client keeps running. The checked installer is:
%1</source>
        <translation>Не удалось запустить установщик. Клиент продолжает работу. Проверенный установщик:
%1</translation>
    </message>
    <message>
        <source>These devices kept their address: %1</source>
        <translation>Эти устройства сохранили свой адрес: %1</translation>
    </message>
    <message>
        <source>The device list could not be read whole; the devices not in it are kept</source>
        <translation>Список устройств получен не полностью; устройства, которых в нём нет, сохранены</translation>
    </message>
    <message>
        <source>%1 (cloud not reachable)</source>
        <translation>%1 (облако недоступно)</translation>
    </message>
    <message>
        <source>%1 (sign-in no longer valid)</source>
        <translation>%1 (вход больше не действителен)</translation>
    </message>
    <message>
        <source>The cloud no longer accepts this sign-in. Please sign in again.</source>
        <translation>Облако больше не принимает этот вход. Пожалуйста, войдите снова.</translation>
    </message>
    <message>
        <source>The cloud cannot be reached. The cloud devices stay; they come back by themselves when the cloud answers again.</source>
        <translation>Облако недоступно. Облачные устройства сохранены; они вернутся сами, когда облако снова ответит.</translation>
    </message>
    <message>
        <source>The cloud answers again.</source>
        <translation>Облако снова отвечает.</translation>
    </message>
    <message>
        <source>The device list could not be refreshed; the devices shown are kept</source>
        <translation>Не удалось обновить список устройств; показанные устройства сохранены</translation>
    </message>
    <message>
        <source>The device list could not be saved on this computer</source>
        <translation>Список устройств не удалось сохранить на этом компьютере</translation>
    </message>
    <message>
        <source>Devices no longer in the account could not be removed from this computer; the next device list tries again</source>
        <translation>Устройства, которых больше нет в учётной записи, не удалось удалить с этого компьютера; следующий список устройств попробует снова</translation>
    </message>
    <message>
        <source>and %1 more (see the details)</source>
        <translation>и ещё %1 (см. подробности)</translation>
    </message>
    <message>
        <source>The program ended while it recorded. These recordings are kept and play up to that moment:
%1</source>
        <translation>Программа завершилась во время записи. Эти записи сохранены и воспроизводятся до этого момента:
%1</translation>
    </message>
    <message>
        <source>The program ended while it recorded, and the list of its recordings could not be read (it is kept as %1). Its recordings are kept in the video folder %2 and play up to that moment.</source>
        <translation>Программа завершилась во время записи, и список её записей не удалось прочитать (он сохранён как %1). Записи находятся в папке видео %2 и воспроизводятся до этого момента.</translation>
    </message>
    <message>
        <source>These files were found where previews of those recordings were, and are not previews; their names were taken meanwhile, so they are kept in %1:
%2</source>
        <translation>Эти файлы найдены на месте превью тех записей и не являются превью; их имена тем временем заняты, поэтому они сохранены в %1:
%2</translation>
    </message>
</context>
<context>
    <name>MainWindowClass</name>
    <message>
        <source>Picture</source>
        <translation>Изображение</translation>
    </message>
</context>
<context>
    <name>MainviewDeviceList</name>
    <message>
        <source>Refresh list</source>
        <translation>Обновить список</translation>
    </message>
    <message>
        <source>Add group</source>
        <translation>Добавить группу</translation>
    </message>
    <message>
        <source>NewGroupName</source>
        <translation>Новая группа</translation>
    </message>
    <message>
        <source>Open all video preview</source>
        <translation>Открыть все видео</translation>
    </message>
    <message>
        <source>Close all video preview</source>
        <translation>Закрыть все видео</translation>
    </message>
    <message>
        <source>Cloud sort</source>
        <translation>Облачная сортировка</translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation>По возрастанию</translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation>По убыванию</translation>
    </message>
    <message>
        <source>Open all video record</source>
        <translation>Включить всю запись</translation>
    </message>
    <message>
        <source>Close all video record</source>
        <translation>Выключить всю запись</translation>
    </message>
    <message>
        <source>Rename the group</source>
        <translation>Переименовать группу</translation>
    </message>
    <message>
        <source>Delete the group</source>
        <translation>Удалить группу</translation>
    </message>
    <message>
        <source>Group Switch</source>
        <translation>Сменить группу</translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation>Выберите группу:</translation>
    </message>
    <message>
        <source>Factory hardware restored</source>
        <translation>Аппаратные параметры сброшены</translation>
    </message>
    <message>
        <source>HWDefRecovery</source>
        <translation>HWDefRecovery</translation>
    </message>
    <message>
        <source>Rename device</source>
        <translation>Переименовать устройство</translation>
    </message>
    <message>
        <source>Rename NVR channel</source>
        <translation>Переименовать канал NVR</translation>
    </message>
    <message>
        <source>Remote configuration</source>
        <translation>Удалённая настройка</translation>
    </message>
    <message>
        <source>Video Manage</source>
        <translation>Управление записью</translation>
    </message>
    <message>
        <source>Delete device</source>
        <translation>Удалить устройство</translation>
    </message>
    <message>
        <source>Switch groups</source>
        <translation>Сменить группу</translation>
    </message>
    <message>
        <source>Reboot device</source>
        <translation>Перезагрузить устройство</translation>
    </message>
    <message>
        <source>Restore factory</source>
        <translation>Сброс настроек</translation>
    </message>
    <message>
        <source>Reset the aging time</source>
        <translation>Сбросить время старения</translation>
    </message>
    <message>
        <source>Clear Function Code</source>
        <translation>Очистить код функции</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>The group has been added!</source>
        <translation>Группа добавлена!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The group could not be saved.</source>
        <translation>Не удалось сохранить группу.</translation>
    </message>
    <message>
        <source>The group&apos;s preview state could not be saved.</source>
        <translation>Не удалось сохранить состояние просмотра группы.</translation>
    </message>
    <message>
        <source>The group&apos;s recording state could not be saved.</source>
        <translation>Не удалось сохранить состояние записи группы.</translation>
    </message>
    <message>
        <source>This group already exists!</source>
        <translation>Такая группа уже есть!</translation>
    </message>
    <message>
        <source>The group could not be renamed.</source>
        <translation>Не удалось переименовать группу.</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Delete the group &quot;%1&quot; and all its devices?</source>
        <translation>Удалить группу «%1» и все её устройства?</translation>
    </message>
    <message>
        <source>The devices of the group could not be deleted.</source>
        <translation>Не удалось удалить устройства группы.</translation>
    </message>
    <message>
        <source>The group could not be deleted.</source>
        <translation>Не удалось удалить группу.</translation>
    </message>
    <message>
        <source>The device could not be moved.</source>
        <translation>Не удалось переместить устройство.</translation>
    </message>
    <message>
        <source>The name could not be saved.</source>
        <translation>Не удалось сохранить имя.</translation>
    </message>
    <message>
        <source>No video preview permission</source>
        <translation>Нет права на просмотр видео</translation>
    </message>
    <message>
        <source>Delete the device &quot;%1&quot;?</source>
        <translation>Удалить устройство «%1»?</translation>
    </message>
    <message>
        <source>The device is no longer in the device list.</source>
        <translation>Устройства больше нет в списке устройств.</translation>
    </message>
    <message>
        <source>The device could not be deleted.</source>
        <translation>Не удалось удалить устройство.</translation>
    </message>
    <message>
        <source>Are you sure to reboot the device?</source>
        <translation>Перезагрузить устройство?</translation>
    </message>
    <message>
        <source>The reboot command could not be sent.</source>
        <translation>Не удалось отправить команду перезагрузки.</translation>
    </message>
    <message>
        <source>The reboot command was sent.</source>
        <translation>Команда перезагрузки отправлена.</translation>
    </message>
    <message>
        <source>Are you sure to restore the factory settings? The device restarts.</source>
        <translation>Сбросить к заводским настройкам? Устройство перезагрузится.</translation>
    </message>
    <message>
        <source>The factory reset command could not be sent.</source>
        <translation>Не удалось отправить команду сброса.</translation>
    </message>
    <message>
        <source>The factory reset command was sent.</source>
        <translation>Команда сброса отправлена.</translation>
    </message>
    <message>
        <source>Is the default recovery of hardware parameters?</source>
        <translation>Сбросить аппаратные параметры по умолчанию?</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Reseting...</source>
        <translation>Сброс...</translation>
    </message>
    <message>
        <source>The device has the face recognition function code, please confirm</source>
        <translation>У устройства есть код функции распознавания лиц, подтвердите</translation>
    </message>
    <message>
        <source>The device has the license plate function code, please confirm</source>
        <translation>У устройства есть код функции распознавания номеров, подтвердите</translation>
    </message>
    <message>
        <source>The recovery command was sent.</source>
        <translation>Команда сброса отправлена.</translation>
    </message>
    <message>
        <source>Are you sure to reset the aging time?</source>
        <translation>Сбросить время старения?</translation>
    </message>
    <message>
        <source>The device does not support this function.</source>
        <translation>Устройство не поддерживает эту функцию.</translation>
    </message>
    <message>
        <source>Are you sure to clear fuction code?</source>
        <translation>Очистить код функции?</translation>
    </message>
    <message>
        <source>The device did not take the request.</source>
        <translation>Устройство не приняло запрос.</translation>
    </message>
    <message>
        <source>No PTZ control permission</source>
        <translation>Нет права на управление PTZ</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Unable to connect to server</source>
        <translation>Не удаётся подключиться к серверу</translation>
    </message>
    <message>
        <source>PTZ Control</source>
        <translation>Управление PTZ</translation>
    </message>
    <message>
        <source>Device List</source>
        <translation>Список устройств</translation>
    </message>
    <message>
        <source>Local Device</source>
        <translation>Локальные устройства</translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation>Облачные устройства</translation>
    </message>
    <message>
        <source>login cloud account
manage cloud devices</source>
        <translation>войти в облачный аккаунт
для облачных устройств</translation>
    </message>
    <message>
        <source>login local account
manage local devices</source>
        <translation>локальный вход
для локальных устройств</translation>
    </message>
    <message>
        <source>The device is being awakened from sleep mode, 
Please wait.</source>
        <translation>Устройство выходит из спящего режима,
подождите.</translation>
    </message>
    <message>
        <source>Select a playing window to control its PTZ</source>
        <translation>Выберите окно с идущим видео, чтобы управлять PTZ</translation>
    </message>
    <message>
        <source>This camera does not support PTZ</source>
        <translation>Эта камера не поддерживает PTZ</translation>
    </message>
    <message>
        <source>This channel does not support PTZ</source>
        <translation>Этот канал не поддерживает PTZ</translation>
    </message>
    <message>
        <source>The device did not take the new name &quot;%1&quot;.</source>
        <translation>Устройство не приняло новое имя «%1».</translation>
    </message>
</context>
<context>
    <name>MainviewPTZWidget</name>
    <message>
        <source>Only the zoom of this camera can be controlled</source>
        <translation>Для этой камеры доступно только управление зумом</translation>
    </message>
    <message>
        <source>Upper left</source>
        <translation>Вверх-влево</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <source>Upper right</source>
        <translation>Вверх-вправо</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Влево</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Вправо</translation>
    </message>
    <message>
        <source>Left lower</source>
        <translation>Вниз-влево</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <source>Low right</source>
        <translation>Вниз-вправо</translation>
    </message>
    <message>
        <source>Exposure+</source>
        <translation>Экспозиция+</translation>
    </message>
    <message>
        <source>Exposure-</source>
        <translation>Экспозиция-</translation>
    </message>
    <message>
        <source>Focus+</source>
        <translation>Фокус+</translation>
    </message>
    <message>
        <source>Focus-</source>
        <translation>Фокус-</translation>
    </message>
    <message>
        <source>Aperture+</source>
        <translation>Диафрагма+</translation>
    </message>
    <message>
        <source>Aperture-</source>
        <translation>Диафрагма-</translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation>Предустановка</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Траектория</translation>
    </message>
    <message>
        <source>cruise</source>
        <translation>патруль</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Дополнительно</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Подсказка</translation>
    </message>
</context>
<context>
    <name>MainviewVideoWidget</name>
    <message>
        <source>Failure! %1</source>
        <translation>Ошибка! %1</translation>
    </message>
    <message>
        <source>No file was written.</source>
        <translation>Файл не записан.</translation>
    </message>
    <message>
        <source>The connection to the device was lost; the talkback ended.</source>
        <translation>Соединение с устройством потеряно; переговоры завершены.</translation>
    </message>
    <message>
        <source>Sign in to the cloud to play this channel</source>
        <translation>Войдите в облако, чтобы смотреть этот канал</translation>
    </message>
    <message>
        <source>The NVR refused the login: this channel cannot play</source>
        <translation>NVR отклонил вход: этот канал не может воспроизводиться</translation>
    </message>
    <message>
        <source>The NVR is offline: this channel plays once it is online</source>
        <translation>NVR не в сети: этот канал начнёт воспроизводиться, когда он будет в сети</translation>
    </message>
    <message>
        <source>Waiting for the NVR to report its channels</source>
        <translation>Ожидание списка каналов от NVR</translation>
    </message>
    <message>
        <source>The NVR no longer has this channel</source>
        <translation>У NVR больше нет этого канала</translation>
    </message>
    <message>
        <source>Failed to open the talkback!</source>
        <translation>Не удалось включить переговоры!</translation>
    </message>
    <message>
        <source>The microphone could not be opened; the talkback was closed.</source>
        <translation>Не удалось открыть микрофон; переговоры закрыты.</translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation>Не удалось выключить переговоры!</translation>
    </message>
    <message>
        <source>Failure!</source>
        <translation>Ошибка!</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Recording stopped (%1): %2. The files play up to that moment.</source>
        <translation>Запись остановлена (%1): %2. Файлы воспроизводятся до этого момента.</translation>
    </message>
    <message>
        <source>Recording could not start (%1): %2. No file was written.</source>
        <translation>Не удалось начать запись (%1): %2. Файлы не записаны.</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 и ещё %2</translation>
    </message>
    <message>
        <source>Recording stopped (%1): its folder was moved or removed. The results say where each file is now.</source>
        <translation>Запись остановлена (%1): её папка была перемещена или удалена. В результатах указано, где теперь находится каждый файл.</translation>
    </message>
    <message>
        <source>Recording stopped (%1): its folder was moved to another drive or removed while it was written, with the files written so far.</source>
        <translation>Запись остановлена (%1): во время записи её папка была перемещена на другой диск или удалена вместе с записанными файлами.</translation>
    </message>
    <message>
        <source>Recording interrupted (%1): the connection to the device was lost. The files so far are saved and listed when the recording ends; it goes on in a new file when the device is back.</source>
        <translation>Запись прервана (%1): соединение с устройством потеряно. Записанные файлы сохранены и будут перечислены по окончании записи; запись продолжится в новом файле, когда устройство вернётся.</translation>
    </message>
    <message>
        <source>Recording interrupted (%1): no picture comes from the device. The files so far are saved and listed when the recording ends; it goes on in a new file when pictures come back.</source>
        <translation>Запись прервана (%1): от устройства не приходит изображение. Записанные файлы сохранены и будут перечислены по окончании записи; запись продолжится в новом файле, когда изображение вернётся.</translation>
    </message>
    <message>
        <source>%1 is no longer there: its folder was moved or removed.</source>
        <translation>%1 больше нет на месте: его папка была перемещена или удалена.</translation>
    </message>
    <message>
        <source>%1 is no longer there: its folder was moved to another drive or removed while it was written.</source>
        <translation>%1 больше нет на месте: во время записи его папка была перемещена на другой диск или удалена.</translation>
    </message>
</context>
<context>
    <name>ModeTips</name>
    <message>
        <source>The current mode is repair mode. Non-professional operations may cause equipment errors. Please choose the operating mode carefully.(repair mode cannot log in to the cloud platform)</source>
        <translation>Включён режим ремонта. Непрофессиональные действия могут вызвать сбои оборудования. Выбирайте режим работы внимательно.(в режиме ремонта вход в облачную платформу невозможен)</translation>
    </message>
    <message>
        <source>Do not remind again</source>
        <translation>Больше не напоминать</translation>
    </message>
    <message>
        <source>Repair mode</source>
        <translation>Режим ремонта</translation>
    </message>
    <message>
        <source>Return to normal mode</source>
        <translation>Вернуться в обычный режим</translation>
    </message>
</context>
<context>
    <name>ModifyAllIPDlg</name>
    <message>
        <source>ModifyAllIPDlg</source>
        <translation>ModifyAllIPDlg</translation>
    </message>
    <message>
        <source>Batch Modify IP</source>
        <translation>Пакетная смена IP</translation>
    </message>
    <message>
        <source>Start IP</source>
        <translation>Начальный IP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Маска подсети</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Шлюз</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The IP address can not be null</source>
        <translation>IP-адрес не может быть пустым</translation>
    </message>
    <message>
        <source>The Subnet mask can not be null</source>
        <translation>Маска подсети не может быть пустой</translation>
    </message>
    <message>
        <source>The Gateway can not be null</source>
        <translation>Шлюз не может быть пустым</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP-адрес совпадает со шлюзом</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP и маска подсети не согласуются, используются прежние настройки!</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>Недопустимый IP-адрес</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Недопустимый ввод</translation>
    </message>
    <message>
        <source>Modifying device&apos;s IP</source>
        <translation>Изменение IP устройства</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Всего</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Готово</translation>
    </message>
</context>
<context>
    <name>ModifyNetInfoDlg</name>
    <message>
        <source>ModifyNetInfoDlg</source>
        <translation>ModifyNetInfoDlg</translation>
    </message>
    <message>
        <source>Modify IPAddress</source>
        <translation>Изменить IP-адрес</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Маска подсети</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Шлюз</translation>
    </message>
    <message>
        <source>DNS1</source>
        <translation>DNS1</translation>
    </message>
    <message>
        <source>DNS2</source>
        <translation>DNS2</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Modify IP-</source>
        <translation>Изменить IP-</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP-адрес не может быть пустым</translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation>Маска подсети не может быть пустой</translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation>Шлюз не может быть пустым</translation>
    </message>
    <message>
        <source>The DNS1 can not be empty</source>
        <translation>DNS1 не может быть пустым</translation>
    </message>
    <message>
        <source>The DNS2 can not be empty</source>
        <translation>DNS2 не может быть пустым</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP-адрес совпадает со шлюзом</translation>
    </message>
    <message>
        <source>The input IP address has been assigned to the device</source>
        <translation>Введённый IP-адрес уже назначен устройству</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP и маска подсети не согласуются, используются прежние настройки!</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>Недопустимый IP-адрес</translation>
    </message>
    <message>
        <source>The device did not take the new settings</source>
        <translation>Устройство не приняло новые настройки</translation>
    </message>
</context>
<context>
    <name>MouseMonitor</name>
    <message>
        <source>Currently no operation, in order to save device power or 4G data,
will stop playing after %1 seconds</source>
        <translation>Нет действий. Чтобы сберечь заряд устройства или 4G-трафик,
воспроизведение остановится через %1 с</translation>
    </message>
    <message>
        <source>No operation.To save device power or 4G traffic,
 stop playing</source>
        <translation>Нет действий. Чтобы сберечь заряд или 4G-трафик,
воспроизведение остановлено</translation>
    </message>
</context>
<context>
    <name>NW_ADSL_Widget</name>
    <message>
        <source>ADSL Setup</source>
        <translation>Настройка ADSL</translation>
    </message>
    <message>
        <source>User account</source>
        <translation>Учётная запись</translation>
    </message>
    <message>
        <source>Start-up ADSL</source>
        <translation>Включить ADSL</translation>
    </message>
    <message>
        <source>User password</source>
        <translation>Пароль пользователя</translation>
    </message>
    <message>
        <source>Confirm the password</source>
        <translation>Подтвердите пароль</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Two cipher inconsistencies</source>
        <translation>Пароли не совпадают</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>NW_DDNS_Widget</name>
    <message>
        <source>DDNS Setup</source>
        <translation>Настройка DDNS</translation>
    </message>
    <message>
        <source>Start-up DDNS</source>
        <translation>Включить DDNS</translation>
    </message>
    <message>
        <source>DDNS</source>
        <translation>DDNS</translation>
    </message>
    <message>
        <source>DDNS server</source>
        <translation>Сервер DDNS</translation>
    </message>
    <message>
        <source>DDNS domain name</source>
        <translation>Домен DDNS</translation>
    </message>
    <message>
        <source>Update time</source>
        <translation>Интервал обновления</translation>
    </message>
    <message>
        <source>User account</source>
        <translation>Учётная запись</translation>
    </message>
    <message>
        <source>User password</source>
        <translation>Пароль пользователя</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>Подтвердите пароль</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>success</source>
        <translation>успешно</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>NW_Ethernet_Widget</name>
    <message>
        <source>MAC Address</source>
        <translation>MAC-адрес</translation>
    </message>
    <message>
        <source>ALL NET Connect</source>
        <translation>Все сети</translation>
    </message>
    <message>
        <source>DHCP Function</source>
        <translation>Функция DHCP</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Шлюз</translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation>Маска подсети</translation>
    </message>
    <message>
        <source>DNS1</source>
        <translation>DNS1</translation>
    </message>
    <message>
        <source>DNS2</source>
        <translation>DNS2</translation>
    </message>
    <message>
        <source>MTU</source>
        <translation>MTU</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Ethernet Setup</source>
        <translation>Настройка Ethernet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Illegal mac address</source>
        <translation>Недопустимый MAC-адрес</translation>
    </message>
    <message>
        <source>Illegal IP address</source>
        <translation>Недопустимый IP-адрес</translation>
    </message>
    <message>
        <source>Illegal subnet mask</source>
        <translation>Недопустимая маска подсети</translation>
    </message>
    <message>
        <source>Illegal gateway address</source>
        <translation>Недопустимый адрес шлюза</translation>
    </message>
    <message>
        <source>IP, Gateway and Subnet mask is inconsistent</source>
        <translation>IP, шлюз и маска подсети не согласуются</translation>
    </message>
    <message>
        <source>Illegal dns1</source>
        <translation>Недопустимый DNS1</translation>
    </message>
    <message>
        <source>Illegal dns2</source>
        <translation>Недопустимый DNS2</translation>
    </message>
    <message>
        <source>MTU can only be between 576 and 1500</source>
        <translation>MTU должен быть от 576 до 1500</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
</context>
<context>
    <name>NW_GB28181_Widget</name>
    <message>
        <source>Enable</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>main stream</source>
        <translation>основной поток</translation>
    </message>
    <message>
        <source>sub stream</source>
        <translation>доп. поток</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>GB28181 Setup</source>
        <translation>Настройка GB28181</translation>
    </message>
    <message>
        <source>Local Port</source>
        <translation>Локальный порт</translation>
    </message>
    <message>
        <source>Server ID</source>
        <translation>ID сервера</translation>
    </message>
    <message>
        <source>Server Domain</source>
        <translation>Домен сервера</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>IP сервера</translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation>Порт сервера</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Password Again</source>
        <translation>Повтор пароля</translation>
    </message>
    <message>
        <source>Registration Period</source>
        <translation>Срок регистрации</translation>
    </message>
    <message>
        <source>Heartbeat Cycle</source>
        <translation>Интервал пульса</translation>
    </message>
    <message>
        <source>Max Heartbeat Times</source>
        <translation>Макс. пропусков пульса</translation>
    </message>
    <message>
        <source>Code Stream Index</source>
        <translation>Индекс потока</translation>
    </message>
    <message>
        <source>Alarm ID</source>
        <translation>ID тревоги</translation>
    </message>
    <message>
        <source>28181Enable</source>
        <translation>Включить 28181</translation>
    </message>
    <message>
        <source>Please enter a valid:Local SIP port</source>
        <translation>Введите допустимое значение:локальный порт SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server ID</source>
        <translation>Введите допустимое значение:ID сервера SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server Domain</source>
        <translation>Введите допустимое значение:домен сервера SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server IP Address</source>
        <translation>Введите допустимое значение:IP-адрес сервера SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server port</source>
        <translation>Введите допустимое значение:порт сервера SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth ID</source>
        <translation>Введите допустимое значение:ID аутентификации SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth Password</source>
        <translation>Введите допустимое значение:пароль аутентификации SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:Two passwords are different</source>
        <translation>Введите допустимое значение:пароли не совпадают</translation>
    </message>
    <message>
        <source>Please enter a valid:Regist Expires Date</source>
        <translation>Введите допустимое значение:срок регистрации</translation>
    </message>
    <message>
        <source>Please enter a valid:Heart beating cycle</source>
        <translation>Введите допустимое значение:интервал пульса</translation>
    </message>
    <message>
        <source>Please enter a valid:Max heartbeat timeout times</source>
        <translation>Введите допустимое значение:макс. число пропусков пульса</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
</context>
<context>
    <name>NW_Meida_Widget</name>
    <message>
        <source>Authentication</source>
        <translation>Аутентификация</translation>
    </message>
    <message>
        <source>Media Access Port(554,1000-65535)</source>
        <translation>Порт медиадоступа(554,1000-65535)</translation>
    </message>
    <message>
        <source>Media Access Protocol</source>
        <translation>Протокол медиадоступа</translation>
    </message>
    <message>
        <source>PTZ Control Port(801,1000-65535)</source>
        <translation>Порт управления PTZ(801,1000-65535)</translation>
    </message>
    <message>
        <source>Web Access Port(80,1000-65535)</source>
        <translation>Порт веб-доступа(80,1000-65535)</translation>
    </message>
    <message>
        <source>RTP pack size</source>
        <translation>Размер пакета RTP</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>MediaStream Setup</source>
        <translation>Настройка медиапотока</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>NW_NetWorkStatus_Widget</name>
    <message>
        <source>MAC Address</source>
        <translation>MAC-адрес</translation>
    </message>
    <message>
        <source>IP Type</source>
        <translation>Тип IP</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Шлюз</translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation>Маска подсети</translation>
    </message>
    <message>
        <source>DNS1</source>
        <translation>DNS1</translation>
    </message>
    <message>
        <source>DNS2</source>
        <translation>DNS2</translation>
    </message>
    <message>
        <source>MTU</source>
        <translation>MTU</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Login Status</source>
        <translation>Состояние входа</translation>
    </message>
    <message>
        <source>Device Cloud ID</source>
        <translation>Облачный ID</translation>
    </message>
    <message>
        <source>Wired Net</source>
        <translation>Проводная сеть</translation>
    </message>
    <message>
        <source>Cloud Login Status</source>
        <translation>Вход в облако</translation>
    </message>
    <message>
        <source>Wireless Net</source>
        <translation>Беспроводная сеть</translation>
    </message>
    <message>
        <source>ESSID</source>
        <translation>ESSID</translation>
    </message>
    <message>
        <source>Connection Mode</source>
        <translation>Режим подключения</translation>
    </message>
    <message>
        <source>Bit Rate</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Частота</translation>
    </message>
    <message>
        <source>Access Point</source>
        <translation>Точка доступа</translation>
    </message>
    <message>
        <source>Encryption Type</source>
        <translation>Тип шифрования</translation>
    </message>
    <message>
        <source>Connection Quality</source>
        <translation>Качество связи</translation>
    </message>
    <message>
        <source>Signal Intensity</source>
        <translation>Уровень сигнала</translation>
    </message>
    <message>
        <source>Signal Noise</source>
        <translation>Шум сигнала</translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation>Статический IP</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>В сети</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Не в сети</translation>
    </message>
    <message>
        <source>Cloud ID has been copied to clipboard.</source>
        <translation>Облачный ID скопирован в буфер обмена.</translation>
    </message>
</context>
<context>
    <name>NW_PPTP_Widget</name>
    <message>
        <source>PPTP Setup</source>
        <translation>Настройка PPTP</translation>
    </message>
    <message>
        <source>Login Server</source>
        <translation>Сервер входа</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>IP сервера</translation>
    </message>
    <message>
        <source>Server Account</source>
        <translation>Аккаунт сервера</translation>
    </message>
    <message>
        <source>Server Password</source>
        <translation>Пароль сервера</translation>
    </message>
    <message>
        <source>Maximum Transmission Unit</source>
        <translation>Макс. блок передачи</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>NW_PlatformJoin_Widget</name>
    <message>
        <source>Platform Setup</source>
        <translation>Настройка платформы</translation>
    </message>
    <message>
        <source>Login Server</source>
        <translation>Сервер входа</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>IP сервера</translation>
    </message>
    <message>
        <source>Server Access Port(1-65535)</source>
        <translation>Порт доступа к серверу(1-65535)</translation>
    </message>
    <message>
        <source>Server Account</source>
        <translation>Аккаунт сервера</translation>
    </message>
    <message>
        <source>Server Password</source>
        <translation>Пароль сервера</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>NW_Ptz_Widget</name>
    <message>
        <source>The length is 8-16 characters,
Must contain numbers, letters
(can not use special symbols)</source>
        <translation>Длина 8-16 символов,
должны быть цифры и буквы
(без спецсимволов)</translation>
    </message>
    <message>
        <source>The device does not support cloud platform Settings</source>
        <translation>Устройство не поддерживает настройки облачной платформы</translation>
    </message>
    <message>
        <source>Login Cloudhost</source>
        <translation>Вход на облачный хост</translation>
    </message>
    <message>
        <source>Syn. Time</source>
        <translation>Синхр. время</translation>
    </message>
    <message>
        <source>Cloudhost Config</source>
        <translation>Настройка облачного хоста</translation>
    </message>
    <message>
        <source>CloudPassword Config</source>
        <translation>Настройка облачного пароля</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Password Confim</source>
        <translation>Подтверждение пароля</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Введите пароль</translation>
    </message>
    <message>
        <source>The length is 8-16 characters</source>
        <translation>Длина 8-16 символов</translation>
    </message>
    <message>
        <source>Must contain numbers, letters 
(can not use special symbols)</source>
        <translation>Должны быть цифры и буквы
(без спецсимволов)</translation>
    </message>
    <message>
        <source>The secret of the 
two inputs is inconsistent</source>
        <translation>Введённые
пароли не совпадают</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
</context>
<context>
    <name>NW_WiFi_Widget</name>
    <message>
        <source>Start-up wifi</source>
        <translation>Включить WiFi</translation>
    </message>
    <message>
        <source>Working mode</source>
        <translation>Режим работы</translation>
    </message>
    <message>
        <source>ESSID</source>
        <translation>ESSID</translation>
    </message>
    <message>
        <source>Mac Mode</source>
        <translation>Режим MAC</translation>
    </message>
    <message>
        <source>Channel region</source>
        <translation>Регион каналов</translation>
    </message>
    <message>
        <source>Communication rate</source>
        <translation>Скорость связи</translation>
    </message>
    <message>
        <source>Encryption method</source>
        <translation>Метод шифрования</translation>
    </message>
    <message>
        <source>Key type</source>
        <translation>Тип ключа</translation>
    </message>
    <message>
        <source>Authentication mode</source>
        <translation>Режим аутентификации</translation>
    </message>
    <message>
        <source>Secret key</source>
        <translation>Ключ</translation>
    </message>
    <message>
        <source>Key index</source>
        <translation>Индекс ключа</translation>
    </message>
    <message>
        <source>DHCP Function</source>
        <translation>Функция DHCP</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation>Маска подсети</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Шлюз</translation>
    </message>
    <message>
        <source>Start-up ping monitor dogs</source>
        <translation>Включить Ping-сторож</translation>
    </message>
    <message>
        <source>The IP address of Ping</source>
        <translation>IP-адрес для Ping</translation>
    </message>
    <message>
        <source>Ping time interval</source>
        <translation>Интервал Ping</translation>
    </message>
    <message>
        <source>Maximum timeout times</source>
        <translation>Макс. число тайм-аутов</translation>
    </message>
    <message>
        <source>Click the search available WiFi access point, double click the list for automatic filling</source>
        <translation>Нажмите для поиска точек доступа WiFi, дважды щёлкните по списку для автозаполнения</translation>
    </message>
    <message>
        <source>The device found more access points than the list shows: the first %1 are listed.</source>
        <translation>Устройство нашло больше точек доступа, чем показано в списке: показаны первые %1.</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>WiFi Setup</source>
        <translation>Настройка WiFi</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>The password can not be empty</source>
        <translation>Пароль не может быть пустым</translation>
    </message>
    <message>
        <source>The WEP password can only be 5, 13, 16 ASCII characters, or 10, 26, 32 sixteen characters.</source>
        <translation>Пароль WEP: только 5, 13, 16 символов ASCII или 10, 26, 32 шестнадцатеричных символа.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Signal quality</source>
        <translation>Качество сигнала</translation>
    </message>
    <message>
        <source>Encryption type</source>
        <translation>Тип шифрования</translation>
    </message>
    <message>
        <source>Signal intensity</source>
        <translation>Уровень сигнала</translation>
    </message>
</context>
<context>
    <name>NetworkReply</name>
    <message>
        <source>File creation failure:%1</source>
        <translation>Не удалось создать файл:%1</translation>
    </message>
    <message>
        <source>File write failure:%1</source>
        <translation>Не удалось записать файл:%1</translation>
    </message>
</context>
<context>
    <name>OpenglRender</name>
    <message>
        <source>Play failed, the current network is not strong</source>
        <translation>Ошибка воспроизведения, слабая сеть</translation>
    </message>
</context>
<context>
    <name>OpenglRender2</name>
    <message>
        <source>Replay failed, unknown reasons</source>
        <translation>Ошибка воспроизведения, причина неизвестна</translation>
    </message>
</context>
<context>
    <name>PTZCruiseEditWidget</name>
    <message>
        <source>Preset point %1 has no number a cruise route can visit.</source>
        <translation>У предустановки %1 нет номера, который может посетить маршрут патруля.</translation>
    </message>
    <message>
        <source>AddOrbitDlg</source>
        <translation>AddOrbitDlg</translation>
    </message>
    <message>
        <source>Edit Cruise</source>
        <translation>Изменить патруль</translation>
    </message>
    <message>
        <source>Cruise Preset</source>
        <translation>Предустановка патруля</translation>
    </message>
    <message>
        <source>AddPreset</source>
        <translation>Добавить предустановку</translation>
    </message>
    <message>
        <source>StayTime</source>
        <translation>Время остановки</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Cruise route</source>
        <translation>Маршрут патруля</translation>
    </message>
    <message>
        <source>Tracking cruise</source>
        <translation>Патруль со слежением</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Предустановка</translation>
    </message>
    <message>
        <source>Stay Time(s)</source>
        <translation>Время остановки(с)</translation>
    </message>
    <message>
        <source>Stay Time</source>
        <translation>Время остановки</translation>
    </message>
    <message>
        <source>No patrol route to choose from</source>
        <translation>Нет маршрутов для выбора</translation>
    </message>
    <message>
        <source>No preset points are available</source>
        <translation>Нет доступных предустановок</translation>
    </message>
    <message>
        <source>Please enter a correct stay time</source>
        <translation>Введите правильное время остановки</translation>
    </message>
    <message>
        <source>Added preset points to the upper limit</source>
        <translation>Достигнут предел предустановок</translation>
    </message>
    <message>
        <source>Please select a preset point</source>
        <translation>Выберите предустановку</translation>
    </message>
    <message>
        <source>The camera did not add preset %1 to the route.</source>
        <translation>Камера не добавила предустановку %1 в маршрут.</translation>
    </message>
    <message>
        <source>The camera did not remove preset %1 from the route.</source>
        <translation>Камера не удалила предустановку %1 из маршрута.</translation>
    </message>
</context>
<context>
    <name>PTZCruiseWidget</name>
    <message>
        <source>The camera did not start the cruise route.</source>
        <translation>Камера не запустила маршрут патрулирования.</translation>
    </message>
    <message>
        <source>The camera did not stop the cruise route.</source>
        <translation>Камера не остановила маршрут патрулирования.</translation>
    </message>
    <message>
        <source>PTZCruiseWidget</source>
        <translation>PTZCruiseWidget</translation>
    </message>
    <message>
        <source>Call cruise route</source>
        <translation>Вызвать маршрут</translation>
    </message>
    <message>
        <source>Stop cruise route</source>
        <translation>Остановить маршрут</translation>
    </message>
    <message>
        <source>Edit cruise route</source>
        <translation>Изменить маршрут</translation>
    </message>
    <message>
        <source>Cruise route</source>
        <translation>Маршрут патруля</translation>
    </message>
    <message>
        <source>Tracking cruise</source>
        <translation>Патруль со слежением</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please select a cruise route</source>
        <translation>Выберите маршрут патруля</translation>
    </message>
</context>
<context>
    <name>PTZLocateWidget</name>
    <message>
        <source>PTZLocateWidget</source>
        <translation>PTZLocateWidget</translation>
    </message>
    <message>
        <source>3D Locate Status</source>
        <translation>Состояние 3D-позиционирования</translation>
    </message>
    <message>
        <source>Track Time</source>
        <translation>Время слежения</translation>
    </message>
    <message>
        <source>save</source>
        <translation>сохранить</translation>
    </message>
    <message>
        <source>close </source>
        <translation>выкл. </translation>
    </message>
    <message>
        <source>open</source>
        <translation>вкл.</translation>
    </message>
    <message>
        <source>Successfully saved</source>
        <translation>Сохранено</translation>
    </message>
    <message>
        <source>The camera did not take the locate settings.</source>
        <translation>Камера не приняла настройки позиционирования.</translation>
    </message>
    <message>
        <source>The camera&apos;s locate settings are not known yet.</source>
        <translation>Настройки позиционирования камеры ещё не получены.</translation>
    </message>
</context>
<context>
    <name>PTZOrbitEditWidget</name>
    <message>
        <source>The camera did not turn humanoid tracking on for the track.</source>
        <translation>Камера не включила отслеживание человека для траектории.</translation>
    </message>
    <message>
        <source>The camera did not turn humanoid tracking off for the track.</source>
        <translation>Камера не выключила отслеживание человека для траектории.</translation>
    </message>
    <message>
        <source>Edit Orbit</source>
        <translation>Изменить траекторию</translation>
    </message>
    <message>
        <source>Humanoid tracking</source>
        <translation>Слежение за человеком</translation>
    </message>
    <message>
        <source>Start record</source>
        <translation>Начать запись</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Orbit route</source>
        <translation>Траектория</translation>
    </message>
    <message>
        <source>No optional track lines</source>
        <translation>Нет траекторий для выбора</translation>
    </message>
    <message>
        <source>Stop record</source>
        <translation>Остановить запись</translation>
    </message>
    <message>
        <source>Please finish recording track first</source>
        <translation>Сначала завершите запись траектории</translation>
    </message>
    <message>
        <source>The camera did not start recording the track.</source>
        <translation>Камера не начала запись траектории.</translation>
    </message>
    <message>
        <source>The camera did not stop recording the track.</source>
        <translation>Камера не остановила запись траектории.</translation>
    </message>
</context>
<context>
    <name>PTZOrbitWidget</name>
    <message>
        <source>The camera did not start the orbit route.</source>
        <translation>Камера не запустила траекторию.</translation>
    </message>
    <message>
        <source>The camera did not stop the orbit route.</source>
        <translation>Камера не остановила траекторию.</translation>
    </message>
    <message>
        <source>PTZOrbitWidget</source>
        <translation>PTZOrbitWidget</translation>
    </message>
    <message>
        <source>Call orbit route</source>
        <translation>Вызвать траекторию</translation>
    </message>
    <message>
        <source>Stop orbit route</source>
        <translation>Остановить траекторию</translation>
    </message>
    <message>
        <source>Edit orbit route</source>
        <translation>Изменить траекторию</translation>
    </message>
    <message>
        <source>Orbit route</source>
        <translation>Траектория</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please select a orbit route</source>
        <translation>Выберите траекторию</translation>
    </message>
</context>
<context>
    <name>PTZPresetWidget</name>
    <message>
        <source>The preset list could not be read. The presets shown may not be current.</source>
        <translation>Не удалось прочитать список предустановок. Показанные предустановки могут быть неактуальны.</translation>
    </message>
    <message>
        <source>The preset list could not be read.</source>
        <translation>Не удалось прочитать список предустановок.</translation>
    </message>
    <message>
        <source>Call preset point</source>
        <translation>Вызвать предустановку</translation>
    </message>
    <message>
        <source>Add a preset point</source>
        <translation>Добавить предустановку</translation>
    </message>
    <message>
        <source>Delete preset points</source>
        <translation>Удалить предустановки</translation>
    </message>
    <message>
        <source>set watch points</source>
        <translation>задать позицию ожидания</translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation>Предустановка</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please select a preset point</source>
        <translation>Выберите предустановку</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>The camera did not store preset point %1.</source>
        <translation>Камера не сохранила предустановку %1.</translation>
    </message>
    <message>
        <source>The camera did not delete preset point %1.</source>
        <translation>Камера не удалила предустановку %1.</translation>
    </message>
    <message>
        <source>Preset point %1 is used by %2. Delete it all the same?</source>
        <translation>Предустановка %1 используется в %2. Всё равно удалить?</translation>
    </message>
    <message>
        <source>Cruise route</source>
        <translation>Маршрут патруля</translation>
    </message>
    <message>
        <source>Tracking cruise</source>
        <translation>Патруль со слежением</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
</context>
<context>
    <name>PTZ_ADV_Widget</name>
    <message>
        <source>Scan Begin</source>
        <translation>Начало сканирования</translation>
    </message>
    <message>
        <source>Scan End</source>
        <translation>Конец сканирования</translation>
    </message>
    <message>
        <source>Scan On</source>
        <translation>Сканирование вкл.</translation>
    </message>
    <message>
        <source>Scan Off</source>
        <translation>Сканирование выкл.</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Траектория</translation>
    </message>
    <message>
        <source>Black/White</source>
        <translation>Ч/б</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>B/W color auto</source>
        <translation>Ч/б и цвет авто</translation>
    </message>
    <message>
        <source>Mirror Off</source>
        <translation>Зеркало выкл.</translation>
    </message>
    <message>
        <source>Mirror On</source>
        <translation>Зеркало вкл.</translation>
    </message>
    <message>
        <source>Freeze Off</source>
        <translation>Стоп-кадр выкл.</translation>
    </message>
    <message>
        <source>Freeze On</source>
        <translation>Стоп-кадр вкл.</translation>
    </message>
    <message>
        <source>Steps Off</source>
        <translation>Шаги выкл.</translation>
    </message>
    <message>
        <source>Steps On</source>
        <translation>Шаги вкл.</translation>
    </message>
    <message>
        <source>Screen Off</source>
        <translation>Экран выкл.</translation>
    </message>
    <message>
        <source>Screen On</source>
        <translation>Экран вкл.</translation>
    </message>
    <message>
        <source>Lumen Off</source>
        <translation>Слабый свет выкл.</translation>
    </message>
    <message>
        <source>Lumen On</source>
        <translation>Слабый свет вкл.</translation>
    </message>
    <message>
        <source>Illumination Off</source>
        <translation>Освещение выкл.</translation>
    </message>
    <message>
        <source>Illumination On</source>
        <translation>Освещение вкл.</translation>
    </message>
    <message>
        <source>White Balance Manual</source>
        <translation>Баланс белого вручную</translation>
    </message>
    <message>
        <source>White Balance Auto</source>
        <translation>Баланс белого авто</translation>
    </message>
    <message>
        <source>Camer Reset</source>
        <translation>Сброс камеры</translation>
    </message>
    <message>
        <source>Auto Focus Auto</source>
        <translation>Автофокус</translation>
    </message>
    <message>
        <source>Auto Focus Manual</source>
        <translation>Ручной фокус</translation>
    </message>
    <message>
        <source>Iris Auto</source>
        <translation>Диафрагма авто</translation>
    </message>
    <message>
        <source>Iris Manual</source>
        <translation>Диафрагма вручную</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Меню</translation>
    </message>
    <message>
        <source>Track On</source>
        <translation>Трек вкл.</translation>
    </message>
    <message>
        <source>Track Off</source>
        <translation>Трек выкл.</translation>
    </message>
    <message>
        <source>Path On</source>
        <translation>Путь вкл.</translation>
    </message>
    <message>
        <source>Path Off</source>
        <translation>Путь выкл.</translation>
    </message>
    <message>
        <source>WDR off</source>
        <translation>WDR выкл.</translation>
    </message>
    <message>
        <source>WDR on</source>
        <translation>WDR вкл.</translation>
    </message>
    <message>
        <source>PTZ Advanced</source>
        <translation>PTZ: дополнительно</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Команда</translation>
    </message>
    <message>
        <source>Preset Number(1-255)</source>
        <translation>Номер предустановки(1-255)</translation>
    </message>
    <message>
        <source>Set/Call Preset</source>
        <translation>Задать/вызвать предустановку</translation>
    </message>
    <message>
        <source>Set Preset</source>
        <translation>Задать предустановку</translation>
    </message>
    <message>
        <source>Call Preset</source>
        <translation>Вызвать предустановку</translation>
    </message>
</context>
<context>
    <name>PTZ_CFG_Widget</name>
    <message>
        <source>PTZ Basic</source>
        <translation>PTZ: основные</translation>
    </message>
    <message>
        <source>PTZ Protocol</source>
        <translation>Протокол PTZ</translation>
    </message>
    <message>
        <source>Address Port(1-255)</source>
        <translation>Адрес(1-255)</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>Скорость (бод)</translation>
    </message>
    <message>
        <source>Databits</source>
        <translation>Биты данных</translation>
    </message>
    <message>
        <source>Stopbits</source>
        <translation>Стоп-биты</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Чётность</translation>
    </message>
    <message>
        <source>Data Control</source>
        <translation>Управление потоком</translation>
    </message>
    <message>
        <source>Boot action</source>
        <translation>Действие при запуске</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
</context>
<context>
    <name>PasswordModifyDlg</name>
    <message>
        <source>User Name:</source>
        <translation>Имя пользователя:</translation>
    </message>
    <message>
        <source>Old Password:</source>
        <translation>Старый пароль:</translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation>Новый пароль:</translation>
    </message>
    <message>
        <source>Confirm New Password:</source>
        <translation>Подтвердите пароль:</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Подтвердить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>old password input error</source>
        <translation>неверный старый пароль</translation>
    </message>
    <message>
        <source>new password can&apos;t is empty</source>
        <translation>новый пароль не может быть пустым</translation>
    </message>
    <message>
        <source>The new password is the same as the old one</source>
        <translation>Новый пароль совпадает со старым</translation>
    </message>
    <message>
        <source>twice new password is different</source>
        <translation>новые пароли не совпадают</translation>
    </message>
    <message>
        <source>modify password failed</source>
        <translation>не удалось изменить пароль</translation>
    </message>
    <message>
        <source>error</source>
        <translation>ошибка</translation>
    </message>
    <message>
        <source>tips</source>
        <translation>подсказка</translation>
    </message>
    <message>
        <source>modify password succeed</source>
        <translation>пароль изменён</translation>
    </message>
</context>
<context>
    <name>PatrolConfigDlg</name>
    <message>
        <source>PatrolConfigDlg</source>
        <translation>PatrolConfigDlg</translation>
    </message>
    <message>
        <source>Patrol Scheme Configuration</source>
        <translation>Настройка схем обхода</translation>
    </message>
    <message>
        <source>Patrol Scheme</source>
        <translation>Схема обхода</translation>
    </message>
    <message>
        <source>Details of the Scheme</source>
        <translation>Сведения о схеме</translation>
    </message>
    <message>
        <source>Scheme Name:</source>
        <translation>Имя схемы:</translation>
    </message>
    <message>
        <source>Split Screen:</source>
        <translation>Раскладка:</translation>
    </message>
    <message>
        <source>Use the actual split screen number when patrol starts</source>
        <translation>Использовать текущую раскладку при запуске обхода</translation>
    </message>
    <message>
        <source>Follow Current Split:</source>
        <translation>Как сейчас:</translation>
    </message>
    <message>
        <source>Patrol Devices:</source>
        <translation>Устройства обхода:</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Patrol Interval Time:</source>
        <translation>Интервал обхода:</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>секунд</translation>
    </message>
    <message>
        <source>Save Scheme</source>
        <translation>Сохранить схему</translation>
    </message>
    <message>
        <source>Scheme Name</source>
        <translation>Имя схемы</translation>
    </message>
    <message>
        <source>Enabled Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Patrol Devices:The system preset plan will patrol all devices in rotation</source>
        <translation>Устройства обхода:системная схема обходит все устройства по очереди</translation>
    </message>
    <message>
        <source>Please check the scheme you want to delete first</source>
        <translation>Сначала отметьте схему для удаления</translation>
    </message>
    <message>
        <source>Patrol devices saved successfully</source>
        <translation>Устройства обхода сохранены</translation>
    </message>
    <message>
        <source>Please select the device you want to delete first</source>
        <translation>Сначала выберите устройство для удаления</translation>
    </message>
    <message>
        <source>Please enter the name of the scheme!</source>
        <translation>Введите имя схемы!</translation>
    </message>
    <message>
        <source>The scheme name already exists, please check!</source>
        <translation>Схема с таким именем уже есть, проверьте!</translation>
    </message>
    <message>
        <source>Please enter the patrol interval time (More than 10 seconds)</source>
        <translation>Введите интервал обхода (более 10 секунд)</translation>
    </message>
    <message>
        <source>Please enter a patrol interval time of at most 3600 seconds</source>
        <translation>Интервал обхода не более 3600 секунд</translation>
    </message>
    <message>
        <source>Saved successfully</source>
        <translation>Сохранено</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>The scheme could not be saved; it stays as it was.</source>
        <translation>Схему не удалось сохранить; она осталась прежней.</translation>
    </message>
    <message>
        <source>The new scheme could not be saved.</source>
        <translation>Новую схему не удалось сохранить.</translation>
    </message>
    <message>
        <source>The scheme could not be deleted; it stays in the list.</source>
        <translation>Схему не удалось удалить; она осталась в списке.</translation>
    </message>
    <message>
        <source>The scheme could not be enabled; the enabled scheme stays as it was.</source>
        <translation>Схему не удалось включить; включённая схема осталась прежней.</translation>
    </message>
    <message>
        <source>The patrol devices could not be saved; the list stays as it was.</source>
        <translation>Устройства патруля не удалось сохранить; список остался прежним.</translation>
    </message>
</context>
<context>
    <name>PatrolSchemeManager</name>
    <message>
        <source>The stored patrol schemes were damaged: the damaged entries were left out, and the default scheme (all devices) is used where the enabled scheme was not known.</source>
        <translation>Сохранённые схемы патрулирования были повреждены: повреждённые записи пропущены, а там, где включённая схема неизвестна, используется схема по умолчанию (все устройства).</translation>
    </message>
    <message>
        <source>default</source>
        <translation>по умолчанию</translation>
    </message>
    <message>
        <source>scheme-%1</source>
        <translation>схема-%1</translation>
    </message>
</context>
<context>
    <name>PlaybackRemindWidget</name>
    <message>
        <source>Purchase</source>
        <translation>Купить</translation>
    </message>
</context>
<context>
    <name>PromptWaiting_Dlg</name>
    <message>
        <source>Waiting window</source>
        <translation>Окно ожидания</translation>
    </message>
    <message>
        <source>Uploading data, please wait...</source>
        <translation>Отправка данных, подождите...</translation>
    </message>
</context>
<context>
    <name>PurchaseGuidanceDlg</name>
    <message>
        <source>PurchaseGuidanceDlg</source>
        <translation>PurchaseGuidanceDlg</translation>
    </message>
    <message>
        <source>Scan WeChat QR Code - Purchase Package</source>
        <translation>Сканируйте QR-код WeChat - покупка пакета</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>device SN:%1</source>
        <translation>SN устройства:%1</translation>
    </message>
    <message>
        <source>device name:%1</source>
        <translation>имя устройства:%1</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
</context>
<context>
    <name>QAddUserDlg</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Подтвердите пароль</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Эл. почта</translation>
    </message>
    <message>
        <source>Usable</source>
        <translation>Активен</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>QAddUserDlg</source>
        <translation>QAddUserDlg</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>The password length is 8-16 digits, and contains at least two of uppercase, lowercase, and numbers. It cannot be k9081726 or K9081726, which is similar to consecutive numbers.</source>
        <translation>Пароль: 8-16 символов, минимум два типа из заглавных, строчных букв и цифр. Нельзя k9081726 или K9081726, похожие на последовательные цифры.</translation>
    </message>
    <message>
        <source>Failed to create a new user, has been to the maximum number of users!</source>
        <translation>Не удалось создать пользователя: достигнут предел числа пользователей!</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>Имя пользователя не может быть пустым</translation>
    </message>
    <message>
        <source>Failed to create a new user, the user has been in existence!</source>
        <translation>Не удалось создать пользователя: он уже существует!</translation>
    </message>
    <message>
        <source>The Password cannot be empty</source>
        <translation>Пароль не может быть пустым</translation>
    </message>
    <message>
        <source>Two input password is not the same!</source>
        <translation>Пароли не совпадают!</translation>
    </message>
    <message>
        <source>Current password is as default</source>
        <translation>Текущий пароль — пароль по умолчанию</translation>
    </message>
    <message>
        <source>The username is too long</source>
        <translation>Имя пользователя слишком длинное</translation>
    </message>
    <message>
        <source>Please enter a legitimate Email address, </source>
        <translation>Введите правильный адрес эл. почты, </translation>
    </message>
    <message>
        <source>The Email address is too long</source>
        <translation>Адрес эл. почты слишком длинный</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Сначала войдите на устройство!</translation>
    </message>
    <message>
        <source>Add User Fail</source>
        <translation>Не удалось добавить пользователя</translation>
    </message>
    <message>
        <source>Edit User Fail</source>
        <translation>Не удалось изменить пользователя</translation>
    </message>
</context>
<context>
    <name>QAuthorityUserDlg</name>
    <message>
        <source>System Config</source>
        <translation>Настройка системы</translation>
    </message>
    <message>
        <source>Record Contrl</source>
        <translation>Управление записью</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Воспроизведение</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>PTZ Control</source>
        <translation>Управление PTZ</translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation>Файлы</translation>
    </message>
    <message>
        <source>Record Back</source>
        <translation>Резерв. записей</translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation>Выключение</translation>
    </message>
    <message>
        <source>Email Notify</source>
        <translation>Уведомл. по почте</translation>
    </message>
    <message>
        <source>Voice Talk</source>
        <translation>Переговоры</translation>
    </message>
    <message>
        <source>RS422 Out</source>
        <translation>Выход RS422</translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation>Тревожный выход</translation>
    </message>
    <message>
        <source>PTZContrl</source>
        <translation>Управление PTZ</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновление</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Local Authority</source>
        <translation>Локальные права</translation>
    </message>
    <message>
        <source>Remote Authority</source>
        <translation>Удалённые права</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>QAuthorityUserDlg</source>
        <translation>QAuthorityUserDlg</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please Load Device First!</source>
        <translation>Сначала войдите на устройство!</translation>
    </message>
    <message>
        <source>Authority change failure!</source>
        <translation>Не удалось изменить права!</translation>
    </message>
</context>
<context>
    <name>QCtmIPAddressEdit</name>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
</context>
<context>
    <name>QEthernetCloudPwSet</name>
    <message>
        <source>QEthernetCloudPwSet</source>
        <translation>QEthernetCloudPwSet</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>PasswordComfirm</source>
        <translation>Подтверждение пароля</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>TextTip</source>
        <translation>Текст подсказки</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Введите пароль</translation>
    </message>
    <message>
        <source>The length is 8-16 characters</source>
        <translation>Длина 8-16 символов</translation>
    </message>
    <message>
        <source>Must contain numbers, letters(can not use special symbols)</source>
        <translation>Должны быть цифры и буквы(без спецсимволов)</translation>
    </message>
    <message>
        <source>The secret of the two inputs is inconsistent</source>
        <translation>Пароли не совпадают</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Сначала войдите на устройство!</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>QNvrWebMessageBox</name>
    <message>
        <source>QNvrWebMessageBox</source>
        <translation>QNvrWebMessageBox</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The folder %1 could not be shown: it is no longer there.</source>
        <translation>Не удалось показать папку %1: её больше нет.</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: no file manager is set up on this system to open folders.</source>
        <translation>Не удалось показать папку %1: в системе не настроен файловый менеджер для открытия папок.</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: the file manager failed (xdg-open ended with status %2).</source>
        <translation>Не удалось показать папку %1: файловый менеджер завершился с ошибкой (xdg-open вернул %2).</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: the program to open folders (%2) did not start.</source>
        <translation>Не удалось показать папку %1: программа для открытия папок (%2) не запустилась.</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: this system has no program to open folders (xdg-open, of the xdg-utils package, and a file manager).</source>
        <translation>Не удалось показать папку %1: в системе нет программы для открытия папок (xdg-open из пакета xdg-utils и файлового менеджера).</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: %2.</source>
        <translation>Не удалось показать папку %1: %2.</translation>
    </message>
    <message>
        <source>the database is locked by another program</source>
        <translation>база данных заблокирована другой программой</translation>
    </message>
    <message>
        <source>the database file could not be read</source>
        <translation>не удалось прочитать файл базы данных</translation>
    </message>
    <message>
        <source>the database is damaged</source>
        <translation>база данных повреждена</translation>
    </message>
    <message>
        <source>the database&apos;s key file could not be used</source>
        <translation>не удалось использовать файл ключа базы данных</translation>
    </message>
    <message>
        <source>the database was written by a newer version of the program</source>
        <translation>база данных записана более новой версией программы</translation>
    </message>
    <message>
        <source>the database is not open</source>
        <translation>база данных не открыта</translation>
    </message>
    <message>
        <source>database error %1</source>
        <translation>ошибка базы данных %1</translation>
    </message>
    <message>
        <source>The accounts could not be read (%1), so the password was not checked. Please try again</source>
        <translation>Не удалось прочитать учётные записи (%1), поэтому пароль не проверен. Повторите попытку</translation>
    </message>
    <message>
        <source>the database file cannot be written</source>
        <translation>файл базы данных недоступен для записи</translation>
    </message>
    <message>
        <source>The built-in account could not be stored (%1), so it cannot log in yet. Please check the database and start the program again</source>
        <translation>Не удалось сохранить встроенную учётную запись (%1), поэтому вход с ней пока невозможен. Проверьте базу данных и запустите программу снова</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>The device has been restored from the factory. Please rebind it using the mobile client</source>
        <translation>Устройство сброшено к заводским настройкам. Привяжите его заново в мобильном приложении</translation>
    </message>
    <message>
        <source>The camera has entered a low power state at %1, and cannot be operated temporarily. Please wait for charging</source>
        <translation>Камера перешла в режим низкого заряда в %1 и временно недоступна. Дождитесь зарядки</translation>
    </message>
    <message>
        <source>Device busy, unable login</source>
        <translation>Устройство занято, вход невозможен</translation>
    </message>
    <message>
        <source>Device Offline</source>
        <translation>Устройство не в сети</translation>
    </message>
    <message>
        <source>User or password error</source>
        <translation>Неверное имя пользователя или пароль</translation>
    </message>
    <message>
        <source>Preview failed, unknown reasons</source>
        <translation>Ошибка просмотра, причина неизвестна</translation>
    </message>
    <message>
        <source>Response timeout</source>
        <translation>Тайм-аут ответа</translation>
    </message>
    <message>
        <source>Unknown error please play again</source>
        <translation>Неизвестная ошибка, запустите снова</translation>
    </message>
    <message>
        <source>The UPNP device authentication fails</source>
        <translation>Ошибка аутентификации устройства UPNP</translation>
    </message>
    <message>
        <source>The UPNP device fails to be connected</source>
        <translation>Не удалось подключиться к устройству UPNP</translation>
    </message>
    <message>
        <source>The P2P device authentication fails</source>
        <translation>Ошибка аутентификации устройства P2P</translation>
    </message>
    <message>
        <source>Failed to log in to the P2P server</source>
        <translation>Не удалось войти на сервер P2P</translation>
    </message>
    <message>
        <source>XML data error</source>
        <translation>Ошибка данных XML</translation>
    </message>
    <message>
        <source>Device locked</source>
        <translation>Устройство заблокировано</translation>
    </message>
    <message>
        <source>This device was not found</source>
        <translation>Устройство не найдено</translation>
    </message>
    <message>
        <source>Network exception</source>
        <translation>Сбой сети</translation>
    </message>
    <message>
        <source>The current number of previews is full</source>
        <translation>Достигнут предел числа просмотров</translation>
    </message>
    <message>
        <source>Other errors[%1]</source>
        <translation>Другие ошибки[%1]</translation>
    </message>
    <message>
        <source>Not activated for computer data plan</source>
        <translation>Тариф для ПК не подключён</translation>
    </message>
    <message>
        <source>The current package does not support kalmora client usage</source>
        <translation>Текущий пакет не поддерживает клиент Kalmora</translation>
    </message>
    <message>
        <source>The traffic package is not activated. Activate the traffic package first</source>
        <translation>Пакет трафика не активирован. Сначала активируйте его</translation>
    </message>
    <message>
        <source>The device is not activated. Contact the administrator to activate the device</source>
        <translation>Устройство не активировано. Обратитесь к администратору</translation>
    </message>
    <message>
        <source>Insufficient remaining data of package (less than 300M)</source>
        <translation>Мало трафика в пакете (менее 300M)</translation>
    </message>
    <message>
        <source>Less than 7 days left in package (less than 7 days)</source>
        <translation>До конца пакета меньше 7 дней (менее 7 дней)</translation>
    </message>
    <message>
        <source>No in use data plan, please recharge before use</source>
        <translation>Нет действующего тарифа, пополните перед использованием</translation>
    </message>
    <message>
        <source>The camera battery is low and driving is disabled. Please charge it and try again</source>
        <translation>Низкий заряд камеры, отпугивание отключено. Зарядите и повторите</translation>
    </message>
    <message>
        <source>Device restriction driving function</source>
        <translation>Устройство ограничивает отпугивание</translation>
    </message>
    <message>
        <source>The camera battery is low and ptz is disabled. Please charge it and try again</source>
        <translation>Низкий заряд камеры, PTZ отключено. Зарядите и повторите</translation>
    </message>
    <message>
        <source>Device restriction ptz function</source>
        <translation>Устройство ограничивает PTZ</translation>
    </message>
    <message>
        <source>The camera battery is low and intercom is disabled. Please charge it and try again</source>
        <translation>Низкий заряд камеры, переговоры отключены. Зарядите и повторите</translation>
    </message>
    <message>
        <source>Device restriction intercom function</source>
        <translation>Устройство ограничивает переговоры</translation>
    </message>
    <message>
        <source>failure</source>
        <translation>ошибка</translation>
    </message>
    <message>
        <source>Path is empty</source>
        <translation>Путь пуст</translation>
    </message>
    <message>
        <source>Path does not exist:</source>
        <translation>Путь не существует:</translation>
    </message>
    <message>
        <source>The system cannot find the specified file</source>
        <translation>Системе не удаётся найти указанный файл</translation>
    </message>
    <message>
        <source>The system cannot find the specified path</source>
        <translation>Системе не удаётся найти указанный путь</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Доступ запрещён</translation>
    </message>
    <message>
        <source>Insufficient storage space, unable to process this command</source>
        <translation>Недостаточно места, команду выполнить нельзя</translation>
    </message>
    <message>
        <source>Parameter error</source>
        <translation>Ошибка параметра</translation>
    </message>
    <message>
        <source>Unknown error: %1</source>
        <translation>Неизвестная ошибка: %1</translation>
    </message>
    <message>
        <source>The version has stopped maintenance. Please go to &lt;a href=%1&gt;the official website&lt;/a&gt; to download the latest version</source>
        <translation>Поддержка этой версии прекращена. Скачайте последнюю версию на &lt;a href=%1&gt;официальном сайте&lt;/a&gt;</translation>
    </message>
    <message>
        <source>The version has stopped maintenance. Please go to &lt;a href=&quot;https://www.kalmora.test/cient-software.html&quot;&gt;the official website&lt;/a&gt; to download the latest version</source>
        <translation>Поддержка этой версии прекращена. Скачайте последнюю версию на &lt;a href=&quot;https://www.kalmora.test/cient-software.html&quot;&gt;официальном сайте&lt;/a&gt;</translation>
    </message>
    <message>
        <source>ipc_err_user_not_find</source>
        <translation>ipc_err_user_not_find</translation>
    </message>
    <message>
        <source>ipc_err_rsp_timeout</source>
        <translation>ipc_err_rsp_timeout</translation>
    </message>
    <message>
        <source>ipc_err_invalid_random_data</source>
        <translation>ipc_err_invalid_random_data</translation>
    </message>
    <message>
        <source>ipc_err_invalid_session</source>
        <translation>ipc_err_invalid_session</translation>
    </message>
    <message>
        <source>ipc_err_auth_code_null</source>
        <translation>ipc_err_auth_code_null</translation>
    </message>
    <message>
        <source>ipc_err_login_server_timeout</source>
        <translation>ipc_err_login_server_timeout</translation>
    </message>
    <message>
        <source>ipc_err_user_password</source>
        <translation>ipc_err_user_password</translation>
    </message>
    <message>
        <source>ipc_err_dev_lock</source>
        <translation>ipc_err_dev_lock</translation>
    </message>
    <message>
        <source>ipc_err_not_find_dev</source>
        <translation>ipc_err_not_find_dev</translation>
    </message>
    <message>
        <source>ipc_err_socket</source>
        <translation>ipc_err_socket</translation>
    </message>
    <message>
        <source>ipc_err_invalid_addr</source>
        <translation>ipc_err_invalid_addr</translation>
    </message>
    <message>
        <source>ipc_err_outoff_memory</source>
        <translation>ipc_err_outoff_memory</translation>
    </message>
    <message>
        <source>Parameter verification exception, please try again later</source>
        <translation>Ошибка проверки параметров, повторите позже</translation>
    </message>
    <message>
        <source>Login has expired,please login again</source>
        <translation>Сеанс истёк, войдите снова</translation>
    </message>
    <message>
        <source>Long time unused, please login again</source>
        <translation>Долго не использовалось, войдите снова</translation>
    </message>
    <message>
        <source>Your password has been changed. To confirm account security,please login again</source>
        <translation>Ваш пароль изменён. Для безопасности аккаунта войдите снова</translation>
    </message>
    <message>
        <source>Account cancelled, please reapply</source>
        <translation>Аккаунт удалён, зарегистрируйтесь заново</translation>
    </message>
    <message>
        <source>Service unavailable, please try again later</source>
        <translation>Служба недоступна, повторите позже</translation>
    </message>
    <message>
        <source>Access is too frequent, please try again later</source>
        <translation>Слишком частые запросы, повторите позже</translation>
    </message>
    <message>
        <source>Wrong request, please try again later</source>
        <translation>Неверный запрос, повторите позже</translation>
    </message>
    <message>
        <source>Method not allowed, please try again later</source>
        <translation>Метод не разрешён, повторите позже</translation>
    </message>
    <message>
        <source>Request cannot be accepted, please try again later</source>
        <translation>Запрос не может быть принят, повторите позже</translation>
    </message>
    <message>
        <source>Status has changed,please login again</source>
        <translation>Состояние изменилось, войдите снова</translation>
    </message>
    <message>
        <source>Server error,please try again later</source>
        <translation>Ошибка сервера, повторите позже</translation>
    </message>
    <message>
        <source>Account or password error, please try again</source>
        <translation>Неверный аккаунт или пароль, повторите</translation>
    </message>
    <message>
        <source>Account locked, please try again later</source>
        <translation>Аккаунт заблокирован, повторите позже</translation>
    </message>
    <message>
        <source>Account frozen, please handle through mobile app</source>
        <translation>Аккаунт заморожен, решите вопрос в мобильном приложении</translation>
    </message>
    <message>
        <source>Too many incorrect account or password attempts, please try again another day</source>
        <translation>Слишком много неверных попыток, повторите в другой день</translation>
    </message>
    <message>
        <source>ipc_err_unkown</source>
        <translation>ipc_err_unkown</translation>
    </message>
    <message>
        <source>Kalmora</source>
        <translation>Kalmora</translation>
    </message>
    <message>
        <source>Searching devices, please wait.....</source>
        <translation>Поиск устройств, подождите.....</translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation>Не удалось разбудить устройство</translation>
    </message>
    <message>
        <source>Drag up the time period for removal</source>
        <translation>Перетащите интервал вверх, чтобы удалить</translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation>Блокировка экрана</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>time out</source>
        <translation>тайм-аут</translation>
    </message>
    <message>
        <source>No cloud server is set up, please check the server address</source>
        <translation>Облачный сервер не задан, проверьте адрес сервера</translation>
    </message>
    <message>
        <source>The cloud server could not be reached, please check the network and try again</source>
        <translation>Облачный сервер недоступен, проверьте сеть и повторите</translation>
    </message>
    <message>
        <source>The cloud server did not answer in time, please check the network and try again later</source>
        <translation>Облачный сервер не ответил вовремя, проверьте сеть и повторите позже</translation>
    </message>
    <message>
        <source>The cloud server&apos;s certificate was refused, so no secure connection was made. Please check the server address and the computer&apos;s date and time</source>
        <translation>Сертификат облачного сервера отклонён, защищённое соединение не установлено. Проверьте адрес сервера, дату и время компьютера</translation>
    </message>
    <message>
        <source>The cloud server sent an empty answer, please try again later</source>
        <translation>Облачный сервер прислал пустой ответ, повторите позже</translation>
    </message>
    <message>
        <source>The cloud server&apos;s answer was too large to be accepted, please try again later</source>
        <translation>Ответ облачного сервера слишком велик, повторите позже</translation>
    </message>
    <message>
        <source>The cloud server gave an unencrypted (http) address for the account&apos;s services, so the sign-in was stopped to keep the account safe. Please check the server settings</source>
        <translation>Облачный сервер указал незашифрованный (http) адрес для служб аккаунта, поэтому вход остановлен ради безопасности аккаунта. Проверьте настройки сервера</translation>
    </message>
    <message>
        <source>The cloud server gave an invalid address for the account&apos;s services, so the sign-in was stopped. Please check the server settings</source>
        <translation>Облачный сервер указал недопустимый адрес для служб аккаунта, поэтому вход остановлен. Проверьте настройки сервера</translation>
    </message>
    <message>
        <source>The cloud server&apos;s answer could not be read, please try again later</source>
        <translation>Не удалось прочитать ответ облачного сервера, повторите позже</translation>
    </message>
</context>
<context>
    <name>QRCodeWidget</name>
    <message>
        <source>Scan code successfully, please confirm login in the app</source>
        <translation>Код отсканирован, подтвердите вход в приложении</translation>
    </message>
    <message>
        <source>Logining...</source>
        <translation>Вход...</translation>
    </message>
    <message>
        <source>QR code loading failed</source>
        <translation>Не удалось загрузить QR-код</translation>
    </message>
    <message>
        <source>The QR code has expired</source>
        <translation>Срок действия QR-кода истёк</translation>
    </message>
    <message>
        <source>User cancels login</source>
        <translation>Пользователь отменил вход</translation>
    </message>
    <message>
        <source>Login failed</source>
        <translation>Ошибка входа</translation>
    </message>
</context>
<context>
    <name>QSynCnfMaintainSetting</name>
    <message>
        <source>Everyday</source>
        <translation>Ежедневно</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Понедельник</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Вторник</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Среда</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Четверг</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Пятница</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Суббота</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Воскресенье</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Recover system configuration except Network settings and cloud password settings</source>
        <translation>Сбросить настройки системы, кроме сети и облачного пароля</translation>
    </message>
    <message>
        <source>Completely restore all system configuration to factory settings</source>
        <translation>Полностью сбросить все настройки к заводским</translation>
    </message>
    <message>
        <source>QSynCnfMaintainSetting</source>
        <translation>QSynCnfMaintainSetting</translation>
    </message>
    <message>
        <source>System Manage</source>
        <translation>Управление системой</translation>
    </message>
    <message>
        <source>Reboot Setup</source>
        <translation>Настройка перезагрузки</translation>
    </message>
    <message>
        <source>HH:MM</source>
        <translation>ЧЧ:ММ</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Simple Recovery</source>
        <translation>Простой сброс</translation>
    </message>
    <message>
        <source>Full Recovery</source>
        <translation>Полный сброс</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Сначала войдите на устройство!</translation>
    </message>
    <message>
        <source>Config fail</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Config success</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>Restore the NVR&apos;s system configuration to factory settings? Its network settings and cloud password settings are kept.</source>
        <translation>Сбросить настройки системы NVR к заводским? Настройки сети и облачного пароля сохранятся.</translation>
    </message>
    <message>
        <source>Restore all of the NVR&apos;s configuration to factory settings? Its network settings and cloud password are reset too.</source>
        <translation>Сбросить все настройки NVR к заводским? Настройки сети и облачный пароль тоже сбросятся.</translation>
    </message>
    <message>
        <source>Simple recovery failed</source>
        <translation>Простой сброс не удался</translation>
    </message>
    <message>
        <source>Simple recovery done</source>
        <translation>Простой сброс выполнен</translation>
    </message>
    <message>
        <source>Full recovery failed</source>
        <translation>Полный сброс не удался</translation>
    </message>
    <message>
        <source>Full recovery sent: the NVR restores its factory settings.</source>
        <translation>Полный сброс отправлен: NVR восстанавливает заводские настройки.</translation>
    </message>
</context>
<context>
    <name>QSysCnfChannelSel</name>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>QSysCnfChannelSel</source>
        <translation>QSysCnfChannelSel</translation>
    </message>
    <message>
        <source>Channel Options</source>
        <translation>Выбор каналов</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
</context>
<context>
    <name>QSysCnfEthernetSetting</name>
    <message>
        <source>Multiple IP Address Setting</source>
        <translation>Несколько IP-адресов</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>ConflictSelf-adaption</source>
        <translation>Адаптация при конфликте</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP-адрес</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Маска подсети</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Шлюз</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC-адрес</translation>
    </message>
    <message>
        <source>Primary DNS</source>
        <translation>Основной DNS</translation>
    </message>
    <message>
        <source>Secondary DNS</source>
        <translation>Резервный DNS</translation>
    </message>
    <message>
        <source>MTU setting</source>
        <translation>Настройка MTU</translation>
    </message>
    <message>
        <source>(600~1500)</source>
        <translation>(600~1500)</translation>
    </message>
    <message>
        <source>Device Cloud ID</source>
        <translation>Облачный ID</translation>
    </message>
    <message>
        <source>Cloud password settings</source>
        <translation>Облачный пароль</translation>
    </message>
    <message>
        <source>Cloud State</source>
        <translation>Состояние облака</translation>
    </message>
    <message>
        <source>Default Route</source>
        <translation>Маршрут по умолчанию</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>В сети</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Не в сети</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Недопустимый ввод</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Сначала войдите на устройство!</translation>
    </message>
    <message>
        <source>The setting value is out of scope</source>
        <translation>Значение вне диапазона</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP-адрес не может быть пустым</translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation>Маска подсети не может быть пустой</translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation>Шлюз не может быть пустым</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP-адрес совпадает со шлюзом</translation>
    </message>
    <message>
        <source>The Primary DNS can not be empty</source>
        <translation>Основной DNS не может быть пустым</translation>
    </message>
    <message>
        <source>LAN1  IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP и маска LAN1 не согласуются, используются прежние настройки!</translation>
    </message>
    <message>
        <source>LAN1 IP address is invalid</source>
        <translation>Недопустимый IP-адрес LAN1</translation>
    </message>
    <message>
        <source>LAN2 IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP и маска LAN2 не согласуются, используются прежние настройки!</translation>
    </message>
    <message>
        <source>LAN2 IP address is invalid</source>
        <translation>Недопустимый IP-адрес LAN2</translation>
    </message>
    <message>
        <source>The LAN1 IP address is the same as LAN2 IP address</source>
        <translation>IP-адрес LAN1 совпадает с IP-адресом LAN2</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>The length is 8-16 characters,
Must contain numbers, letters (can not use special symbols)</source>
        <translation>Длина 8-16 символов,
должны быть цифры и буквы (без спецсимволов)</translation>
    </message>
</context>
<context>
    <name>QSysCnfGB28181Setting</name>
    <message>
        <source>Main stream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>Substream</source>
        <translation>Доп. поток</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Video channel SIP ID</source>
        <translation>SIP ID видеоканала</translation>
    </message>
    <message>
        <source>Alarm input channel</source>
        <translation>Канал тревожного входа</translation>
    </message>
    <message>
        <source>Alarm input SIP ID</source>
        <translation>SIP ID тревожного входа</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>Default NetWork</source>
        <translation>Сеть по умолчанию</translation>
    </message>
    <message>
        <source>ProtoCol</source>
        <translation>Протокол</translation>
    </message>
    <message>
        <source>Stream Type</source>
        <translation>Тип потока</translation>
    </message>
    <message>
        <source>Local SIP port(1025-65535)</source>
        <translation>Локальный порт SIP(1025-65535)</translation>
    </message>
    <message>
        <source>SIP Server ID</source>
        <translation>ID сервера SIP</translation>
    </message>
    <message>
        <source>SIP Server Domain</source>
        <translation>Домен сервера SIP</translation>
    </message>
    <message>
        <source>SIP User Authentication Password</source>
        <translation>Пароль аутентификации SIP</translation>
    </message>
    <message>
        <source>SIP Server IP Address</source>
        <translation>IP-адрес сервера SIP</translation>
    </message>
    <message>
        <source>Regist Expires Date(100-100000)</source>
        <translation>Срок регистрации(100-100000)</translation>
    </message>
    <message>
        <source>SIP User Authentication ID</source>
        <translation>ID аутентификации SIP</translation>
    </message>
    <message>
        <source>Heart beating cycle(5-3600)</source>
        <translation>Интервал пульса(5-3600)</translation>
    </message>
    <message>
        <source>SIP Server Port(1-65535)</source>
        <translation>Порт сервера SIP(1-65535)</translation>
    </message>
    <message>
        <source>Max hearbeat timeout times(3-255)</source>
        <translation>Макс. пропусков пульса(3-255)</translation>
    </message>
    <message>
        <source>Video  channel</source>
        <translation>Видеоканал</translation>
    </message>
    <message>
        <source>Alarm  input</source>
        <translation>Тревожный вход</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Channel report</source>
        <translation>Отчёт каналов</translation>
    </message>
    <message>
        <source>Please enter a valid:Local SIP port</source>
        <translation>Введите допустимое значение:локальный порт SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server ID</source>
        <translation>Введите допустимое значение:ID сервера SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server Domain</source>
        <translation>Введите допустимое значение:домен сервера SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server IP Address</source>
        <translation>Введите допустимое значение:IP-адрес сервера SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server port</source>
        <translation>Введите допустимое значение:порт сервера SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth ID</source>
        <translation>Введите допустимое значение:ID аутентификации SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth Password</source>
        <translation>Введите допустимое значение:пароль аутентификации SIP</translation>
    </message>
    <message>
        <source>Please enter a valid:Regist Expires Date</source>
        <translation>Введите допустимое значение:срок регистрации</translation>
    </message>
    <message>
        <source>Please enter a valid:Heart beating cycle</source>
        <translation>Введите допустимое значение:интервал пульса</translation>
    </message>
    <message>
        <source>Please enter a valid:Max heartbeat timeout times</source>
        <translation>Введите допустимое значение:макс. число пропусков пульса</translation>
    </message>
    <message>
        <source>Please enter a valid:Video channel SIP ID</source>
        <translation>Введите допустимое значение:SIP ID видеоканала</translation>
    </message>
    <message>
        <source>Please enter a valid:Alarm input SIP ID</source>
        <translation>Введите допустимое значение:SIP ID тревожного входа</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>QSysCnfGeneralSetting</name>
    <message>
        <source>Opaque</source>
        <translation>Непрозрачный</translation>
    </message>
    <message>
        <source>Translucent</source>
        <translation>Полупрозрачный</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Прозрачный</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Device ID</source>
        <translation>ID устройства</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Wizard For Startup</source>
        <translation>Мастер запуска</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>QSysCnfGeneralSetting</source>
        <translation>QSysCnfGeneralSetting</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Сначала войдите на устройство!</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>QSysCnfPeripheralSetting</name>
    <message>
        <source>Cover</source>
        <translation>Перезапись</translation>
    </message>
    <message>
        <source>Stop Record</source>
        <translation>Остановить запись</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Устройство</translation>
    </message>
    <message>
        <source>Used Space</source>
        <translation>Занято</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Ёмкость</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>QSysCnfPeripheralSetting</source>
        <translation>QSysCnfPeripheralSetting</translation>
    </message>
    <message>
        <source>Disk Full</source>
        <translation>Диск заполнен</translation>
    </message>
    <message>
        <source>Formatting</source>
        <translation>Форматировать</translation>
    </message>
    <message>
        <source>Formatting…</source>
        <translation>Форматирование…</translation>
    </message>
    <message>
        <source>USB Disk</source>
        <translation>USB-диск</translation>
    </message>
    <message>
        <source>HDD</source>
        <translation>HDD</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Норма</translation>
    </message>
    <message>
        <source>Being Written</source>
        <translation>Идёт запись</translation>
    </message>
    <message>
        <source>Disk partition anomaly</source>
        <translation>Ошибка раздела диска</translation>
    </message>
    <message>
        <source>Mount point exception</source>
        <translation>Ошибка точки монтирования</translation>
    </message>
    <message>
        <source>Caveat</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Disk Sleep</source>
        <translation>Диск в спящем режиме</translation>
    </message>
    <message>
        <source>Waiting for formatting</source>
        <translation>Ожидание форматирования</translation>
    </message>
    <message>
        <source>Formating</source>
        <translation>Форматирование</translation>
    </message>
    <message>
        <source>Formation finished</source>
        <translation>Форматирование завершено</translation>
    </message>
    <message>
        <source>Formation Failed</source>
        <translation>Ошибка форматирования</translation>
    </message>
    <message>
        <source>Awaiting repair</source>
        <translation>Ожидание восстановления</translation>
    </message>
    <message>
        <source>Under repair</source>
        <translation>Восстановление</translation>
    </message>
    <message>
        <source>Repaired successfully</source>
        <translation>Восстановлено</translation>
    </message>
    <message>
        <source>Repaired failed</source>
        <translation>Ошибка восстановления</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>Сбой</translation>
    </message>
    <message>
        <source>locked</source>
        <translation>заблокировано</translation>
    </message>
    <message>
        <source>Unknown(%1)</source>
        <translation>Неизвестно(%1)</translation>
    </message>
    <message>
        <source>Smart Coverage</source>
        <translation>Умная перезапись</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Сначала войдите на устройство!</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>Please select a device</source>
        <translation>Выберите устройство</translation>
    </message>
    <message>
        <source>Formating will Erase All Data in Selected Partition,Sure to Format?</source>
        <translation>Форматирование сотрёт все данные выбранного раздела. Форматировать?</translation>
    </message>
    <message>
        <source>The NVR&apos;s disk list could not be read. Open the page again to retry.</source>
        <translation>Не удалось прочитать список дисков NVR. Откройте страницу снова, чтобы повторить.</translation>
    </message>
    <message>
        <source>The disk states could not be read: those shown may be out of date.</source>
        <translation>Не удалось прочитать состояния дисков: показанные состояния могут быть устаревшими.</translation>
    </message>
</context>
<context>
    <name>QSysCnfPreviewSetting</name>
    <message>
        <source>Disable</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>No overlying</source>
        <translation>Без наложения</translation>
    </message>
    <message>
        <source>Overlying Resolution</source>
        <translation>Наложить разрешение</translation>
    </message>
    <message>
        <source>Overlying Bitrate</source>
        <translation>Наложить битрейт</translation>
    </message>
    <message>
        <source>Overlying Resolution and Bitrate</source>
        <translation>Наложить разрешение и битрейт</translation>
    </message>
    <message>
        <source>Left-Top</source>
        <translation>Слева вверху</translation>
    </message>
    <message>
        <source>Left-Bott</source>
        <translation>Слева внизу</translation>
    </message>
    <message>
        <source>Right-Top</source>
        <translation>Справа вверху</translation>
    </message>
    <message>
        <source>Right-Bott</source>
        <translation>Справа внизу</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>QSysCnfPreviewSetting</source>
        <translation>QSysCnfPreviewSetting</translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation>IP-канал</translation>
    </message>
    <message>
        <source>OSD Display</source>
        <translation>Показ OSD</translation>
    </message>
    <message>
        <source>Overlying Info</source>
        <translation>Наложение</translation>
    </message>
    <message>
        <source>Title Position</source>
        <translation>Положение заголовка</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Имя канала</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Time Position</source>
        <translation>Положение времени</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>Формат времени</translation>
    </message>
    <message>
        <source>hide Week</source>
        <translation>Скрыть день недели</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation>Устройство не в сети</translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation>Устройства, подключённые по ONVIF, не поддерживают настройку каналов</translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation>Устройства, подключённые по RTSP, не поддерживают настройку каналов</translation>
    </message>
    <message>
        <source>Channel Name-Channel options</source>
        <translation>Имя канала-Параметры канала</translation>
    </message>
    <message>
        <source>Preview-Channel options</source>
        <translation>Просмотр-Выбор каналов</translation>
    </message>
    <message>
        <source>The time and title must be in a different horizontal position!</source>
        <translation>Время и заголовок должны быть на разных позициях по горизонтали!</translation>
    </message>
    <message>
        <source>Maximum support input Two hundred and fifty-five bytes,</source>
        <translation>Можно ввести не более 255 байт,</translation>
    </message>
    <message>
        <source>one chinese character is two bytes.</source>
        <translation>один китайский иероглиф — два байта.</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>QSysCnfRecordPlan</name>
    <message>
        <source>QSysCnfRecordPlan</source>
        <translation>QSysCnfRecordPlan</translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation>IP-канал</translation>
    </message>
    <message>
        <source>NoRecord</source>
        <translation>Без записи</translation>
    </message>
    <message>
        <source>TimeRecord</source>
        <translation>Запись по времени</translation>
    </message>
    <message>
        <source>Copy Setting to</source>
        <translation>Копировать на</translation>
    </message>
    <message>
        <source>All Channels</source>
        <translation>Все каналы</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>This client does not read or change an NVR&apos;s recording plan. Set the plan in the NVR&apos;s own menu (Record Config on the NVR&apos;s screen or web page).</source>
        <translation>Клиент не читает и не меняет расписание записи NVR. Задайте его в меню самого NVR (Настройка записи на экране или веб-странице NVR).</translation>
    </message>
</context>
<context>
    <name>QSysCnfStreamSetting</name>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>QSysCnfStreamSetting</source>
        <translation>QSysCnfStreamSetting</translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation>IP-канал</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>Доп. поток</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation>Управление битрейтом</translation>
    </message>
    <message>
        <source>I frame Interval</source>
        <translation>Интервал I-кадров</translation>
    </message>
    <message>
        <source>[1~200]</source>
        <translation>[1~200]</translation>
    </message>
    <message>
        <source>Bit Rate(kbps)</source>
        <translation>Битрейт(кбит/с)</translation>
    </message>
    <message>
        <source>[200~8000]</source>
        <translation>[200~8000]</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>Частота кадров</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Locked Config</source>
        <translation>Блокировка настроек</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation>Устройство не в сети</translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation>Устройства, подключённые по ONVIF, не поддерживают настройку каналов</translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation>Устройства, подключённые по RTSP, не поддерживают настройку каналов</translation>
    </message>
    <message>
        <source>Stream Setting-Channel options</source>
        <translation>Настройка потоков-Выбор каналов</translation>
    </message>
    <message>
        <source>Input data is not legal!</source>
        <translation>Недопустимые данные!</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>QSysCnfSystemInfo</name>
    <message>
        <source>QSysCnfSystemInfo</source>
        <translation>QSysCnfSystemInfo</translation>
    </message>
    <message>
        <source>Basic Infomation</source>
        <translation>Основные сведения</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>Product Model</source>
        <translation>Модель</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>копировать</translation>
    </message>
    <message>
        <source>Sofware Version</source>
        <translation>Версия ПО</translation>
    </message>
    <message>
        <source>Follow the Public WeChat</source>
        <translation>Подпишитесь в WeChat</translation>
    </message>
    <message>
        <source>Get more Information</source>
        <translation>Узнать больше</translation>
    </message>
    <message>
        <source>Phone Monitoring</source>
        <translation>Просмотр с телефона</translation>
    </message>
    <message>
        <source>Telnet Port</source>
        <translation>Порт Telnet</translation>
    </message>
    <message>
        <source>Hardware Version</source>
        <translation>Версия оборудования</translation>
    </message>
    <message>
        <source>Cloud ID</source>
        <translation>Облачный ID</translation>
    </message>
    <message>
        <source>QR Tip</source>
        <translation>Подсказка QR</translation>
    </message>
    <message>
        <source>Scan QR code Download APP,
get the device ID</source>
        <translation>Сканируйте QR-код, скачайте приложение,
получите ID устройства</translation>
    </message>
</context>
<context>
    <name>QSysCnfTimeSetting</name>
    <message>
        <source>(GMT)Dublin,London,Lisbon,Casablanca</source>
        <translation>(GMT)Дублин,Лондон,Лиссабон,Касабланка</translation>
    </message>
    <message>
        <source>(GMT+01:00)Amsterdam,Berlin,Madrid,Paris,Rome</source>
        <translation>(GMT+01:00)Амстердам,Берлин,Мадрид,Париж,Рим</translation>
    </message>
    <message>
        <source>(GMT+02:00)Athens,Jerusalem,Cairo,South Africa,Warsaw</source>
        <translation>(GMT+02:00)Афины,Иерусалим,Каир,ЮАР,Варшава</translation>
    </message>
    <message>
        <source>(GMT+03:00)Baghdad,Kuwait,Riyadh,Moscow</source>
        <translation>(GMT+03:00)Багдад,Кувейт,Эр-Рияд,Москва</translation>
    </message>
    <message>
        <source>(GMT+03:30)Tehran</source>
        <translation>(GMT+03:30)Тегеран</translation>
    </message>
    <message>
        <source>(GMT+04:00)Caucasian standard time,Abu Dhabi,Baku</source>
        <translation>(GMT+04:00)Кавказское время,Абу-Даби,Баку</translation>
    </message>
    <message>
        <source>(GMT+4:30)Kabul</source>
        <translation>(GMT+4:30)Кабул</translation>
    </message>
    <message>
        <source>(GMT+05:00)in Fort Ye Catherine,Islamabad,Karachi</source>
        <translation>(GMT+05:00)Екатеринбург,Исламабад,Карачи</translation>
    </message>
    <message>
        <source>(GMT+05:30)Mumbai,Calcutta,Madras,New Delhi</source>
        <translation>(GMT+05:30)Мумбаи,Калькутта,Мадрас,Нью-Дели</translation>
    </message>
    <message>
        <source>(GMT+05:45)Kathmandu</source>
        <translation>(GMT+05:45)Катманду</translation>
    </message>
    <message>
        <source>(GMT+06:00)Almaty,Colombo Dhaka,Novosibirsk</source>
        <translation>(GMT+06:00)Алматы,Коломбо,Дакка,Новосибирск</translation>
    </message>
    <message>
        <source>(GMT+06:30)Yangon</source>
        <translation>(GMT+06:30)Янгон</translation>
    </message>
    <message>
        <source>(GMT+07:00)Bangkok,Hanoi,Jakarta</source>
        <translation>(GMT+07:00)Бангкок,Ханой,Джакарта</translation>
    </message>
    <message>
        <source>(GMT+08:00)Beijing,Kuala Lumpur,Singapore</source>
        <translation>(GMT+08:00)Пекин,Куала-Лумпур,Сингапур</translation>
    </message>
    <message>
        <source>(GMT+09:00)Osaka,Sapporo,Seoul,Tokyo,Yakutsk</source>
        <translation>(GMT+09:00)Осака,Саппоро,Сеул,Токио,Якутск</translation>
    </message>
    <message>
        <source>(GMT+09:30)Adelaide,Darwin</source>
        <translation>(GMT+09:30)Аделаида,Дарвин</translation>
    </message>
    <message>
        <source>(GMT+10:00)Canberra,Guam,Melbourne,Sydney,Vladivostok</source>
        <translation>(GMT+10:00)Канберра,Гуам,Мельбурн,Сидней,Владивосток</translation>
    </message>
    <message>
        <source>(GMT+11:00)Magadan,New Caledonia,Solomon Islands</source>
        <translation>(GMT+11:00)Магадан,Новая Каледония,Соломоновы о-ва</translation>
    </message>
    <message>
        <source>(GMT+12:00)Oakland,Wellington,Fiji,Marshall Islands</source>
        <translation>(GMT+12:00)Окленд,Веллингтон,Фиджи,Маршалловы о-ва</translation>
    </message>
    <message>
        <source>(GMT+13:00)Nukualofa,the Samoa Islands</source>
        <translation>(GMT+13:00)Нукуалофа,Самоа</translation>
    </message>
    <message>
        <source>(GMT-12:00)on the west,Eniwetok</source>
        <translation>(GMT-12:00)Линия перемены дат (запад)</translation>
    </message>
    <message>
        <source>(GMT-11:00)Midway Islands,Samoa Islands</source>
        <translation>(GMT-11:00)Мидуэй,Самоа</translation>
    </message>
    <message>
        <source>(GMT-10:00) Hawaii</source>
        <translation>(GMT-10:00) Гавайи</translation>
    </message>
    <message>
        <source>(GMT-9:00)Alaska</source>
        <translation>(GMT-9:00)Аляска</translation>
    </message>
    <message>
        <source>(GMT-8:00)Pacific time(USA and Canada),Warner</source>
        <translation>(GMT-8:00)Тихоокеанское время(США и Канада),Тихуана</translation>
    </message>
    <message>
        <source>(GMT-7:00)mountain time(USA and Canada) Arizona</source>
        <translation>(GMT-7:00)Горное время(США и Канада),Аризона</translation>
    </message>
    <message>
        <source>(GMT-6:00)Central time(USA and Canada),Mexico City</source>
        <translation>(GMT-6:00)Центральное время(США и Канада),Мехико</translation>
    </message>
    <message>
        <source>(GMT-5:00)Eastern time(U.S. and Canada),Bogota</source>
        <translation>(GMT-5:00)Восточное время(США и Канада),Богота</translation>
    </message>
    <message>
        <source>(GMT-4:30)Caracas</source>
        <translation>(GMT-4:30)Каракас</translation>
    </message>
    <message>
        <source>(GMT-4:00)The Atlantic time(Canada),La Paz</source>
        <translation>(GMT-4:00)Атлантическое время(Канада),Ла-Пас</translation>
    </message>
    <message>
        <source>(GMT-3:30)Newfoundland</source>
        <translation>(GMT-3:30)Ньюфаундленд</translation>
    </message>
    <message>
        <source>(GMT-3:00)Brasilia,Buenos Aires,Georgetown</source>
        <translation>(GMT-3:00)Бразилиа,Буэнос-Айрес,Джорджтаун</translation>
    </message>
    <message>
        <source>(GMT-2:00)In the Atlantic,ascension islands, the island of St.Helena</source>
        <translation>(GMT-2:00)Среднеатлантическое,о-в Вознесения,о-в Св. Елены</translation>
    </message>
    <message>
        <source>(GMT-1:00)The fast islands,Cape Verde Islands</source>
        <translation>(GMT-1:00)Азорские о-ва,Кабо-Верде</translation>
    </message>
    <message>
        <source>January</source>
        <translation>Январь</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Февраль</translation>
    </message>
    <message>
        <source>March</source>
        <translation>Март</translation>
    </message>
    <message>
        <source>April</source>
        <translation>Апрель</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Май</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Июнь</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Июль</translation>
    </message>
    <message>
        <source>August</source>
        <translation>Август</translation>
    </message>
    <message>
        <source>September</source>
        <translation>Сентябрь</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Октябрь</translation>
    </message>
    <message>
        <source>November</source>
        <translation>Ноябрь</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Декабрь</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Первый</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>Второй</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>Третий</translation>
    </message>
    <message>
        <source>fourth</source>
        <translation>четвёртый</translation>
    </message>
    <message>
        <source>Finally</source>
        <translation>Последний</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Воскресенье</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Понедельник</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Вторник</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Среда</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Четверг</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Пятница</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Суббота</translation>
    </message>
    <message>
        <source>Delayed</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>QSysCnfTimeSetting</source>
        <translation>QSysCnfTimeSetting</translation>
    </message>
    <message>
        <source>Date TimeZone NTP Set</source>
        <translation>Дата, часовой пояс и NTP</translation>
    </message>
    <message>
        <source>HH:MM</source>
        <translation>ЧЧ:ММ</translation>
    </message>
    <message>
        <source>Date Format</source>
        <translation>Формат даты</translation>
    </message>
    <message>
        <source>System Time</source>
        <translation>Системное время</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Время окончания</translation>
    </message>
    <message>
        <source>Clock Adjust</source>
        <translation>Коррекция часов</translation>
    </message>
    <message>
        <source>MM</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>Usable DST</source>
        <translation>Летнее время</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Время начала</translation>
    </message>
    <message>
        <source>Time Zone Set</source>
        <translation>Часовой пояс</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Сначала войдите на устройство!</translation>
    </message>
    <message>
        <source>NVR clock adjustment can not be less than or equal to zero!</source>
        <translation>Коррекция часов NVR не может быть нулевой или отрицательной!</translation>
    </message>
    <message>
        <source>NVR clock adjustment can not be greater than 60 minutes!</source>
        <translation>Коррекция часов NVR не может превышать 60 минут!</translation>
    </message>
    <message>
        <source>Time Config Fail!</source>
        <translation>Ошибка настройки времени!</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>QSysCnfUserSetting</name>
    <message>
        <source>Remote</source>
        <translation>Удалённый</translation>
    </message>
    <message>
        <source>NVR Locate</source>
        <translation>NVR локальный</translation>
    </message>
    <message>
        <source>Locate</source>
        <translation>Заблокирован</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Usable</source>
        <translation>Активен</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Authority</source>
        <translation>Права</translation>
    </message>
    <message>
        <source>QSysCnfUserSetting</source>
        <translation>QSysCnfUserSetting</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please select a user first!</source>
        <translation>Сначала выберите пользователя!</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Сначала войдите на устройство!</translation>
    </message>
    <message>
        <source>Cannot delete online users!</source>
        <translation>Нельзя удалить пользователя в сети!</translation>
    </message>
    <message>
        <source>Delete User Fail</source>
        <translation>Не удалось удалить пользователя</translation>
    </message>
</context>
<context>
    <name>QSysConfigLabel</name>
    <message>
        <source>QSysConfigLabel</source>
        <translation>QSysConfigLabel</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Administrator</source>
        <translation>Администратор</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Оператор</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>Гость</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>Jan.</source>
        <translation>Янв.</translation>
    </message>
    <message>
        <source>Feb.</source>
        <translation>Фев.</translation>
    </message>
    <message>
        <source>Mar.</source>
        <translation>Мар.</translation>
    </message>
    <message>
        <source>Apr.</source>
        <translation>Апр.</translation>
    </message>
    <message>
        <source>May.</source>
        <translation>Май</translation>
    </message>
    <message>
        <source>Jun.</source>
        <translation>Июн.</translation>
    </message>
    <message>
        <source>Jui.</source>
        <translation>Июл.</translation>
    </message>
    <message>
        <source>Aug.</source>
        <translation>Авг.</translation>
    </message>
    <message>
        <source>Sep.</source>
        <translation>Сен.</translation>
    </message>
    <message>
        <source>Oct.</source>
        <translation>Окт.</translation>
    </message>
    <message>
        <source>Nov.</source>
        <translation>Ноя.</translation>
    </message>
    <message>
        <source>Dec.</source>
        <translation>Дек.</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Первый</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>Второй</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>Третий</translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation>Четвёртый</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Последний</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Воскресенье</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Понедельник</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Вторник</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Среда</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Четверг</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Пятница</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Суббота</translation>
    </message>
    <message>
        <source>30 minutes</source>
        <translation>30 минут</translation>
    </message>
    <message>
        <source>60 minutes</source>
        <translation>60 минут</translation>
    </message>
    <message>
        <source>90 minutes</source>
        <translation>90 минут</translation>
    </message>
    <message>
        <source>120 minutes</source>
        <translation>120 минут</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Вручную</translation>
    </message>
    <message>
        <source>NTP Server</source>
        <translation>Сервер NTP</translation>
    </message>
    <message>
        <source>Cloud Server</source>
        <translation>Облачный сервер</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Китайский</translation>
    </message>
    <message>
        <source>Traditional Chinese</source>
        <translation>Традиционный китайский</translation>
    </message>
    <message>
        <source>EngLish</source>
        <translation>Английский</translation>
    </message>
    <message>
        <source>FLASH</source>
        <translation>FLASH</translation>
    </message>
    <message>
        <source>Stop When Full</source>
        <translation>Стоп при заполнении</translation>
    </message>
    <message>
        <source>Overwrite When Full</source>
        <translation>Перезапись при заполнении</translation>
    </message>
    <message>
        <source>Upload to FTP</source>
        <translation>Отправить на FTP</translation>
    </message>
    <message>
        <source>Send to Email</source>
        <translation>Отправить на почту</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>Ежедневно</translation>
    </message>
    <message>
        <source>(GMT-12:00)On the west, Eniwetok</source>
        <translation>(GMT-12:00)Линия перемены дат (запад)</translation>
    </message>
    <message>
        <source>(GMT-11:00)Midway Islands, Samoa Islands</source>
        <translation>(GMT-11:00)Мидуэй, Самоа</translation>
    </message>
    <message>
        <source>(GMT-10:00)Hawaii</source>
        <translation>(GMT-10:00)Гавайи</translation>
    </message>
    <message>
        <source>(GMT-09:00)Alaska</source>
        <translation>(GMT-09:00)Аляска</translation>
    </message>
    <message>
        <source>(GMT-08:00)Pacific time (USA and Canada), Warner</source>
        <translation>(GMT-08:00)Тихоокеанское время (США и Канада), Тихуана</translation>
    </message>
    <message>
        <source>(GMT-07:00)mountain time (USA and Canada), Arizona</source>
        <translation>(GMT-07:00)Горное время (США и Канада), Аризона</translation>
    </message>
    <message>
        <source>(GMT-06:00)Central time (USA and Canada), Mexico City</source>
        <translation>(GMT-06:00)Центральное время (США и Канада), Мехико</translation>
    </message>
    <message>
        <source>(GMT-05:00)Eastern time (U.S. and Canada), Bogota</source>
        <translation>(GMT-05:00)Восточное время (США и Канада), Богота</translation>
    </message>
    <message>
        <source>(GMT-04:30)Caracas</source>
        <translation>(GMT-04:30)Каракас</translation>
    </message>
    <message>
        <source>(GMT-04:00)The Atlantic time (Canada), La Paz</source>
        <translation>(GMT-04:00)Атлантическое время (Канада), Ла-Пас</translation>
    </message>
    <message>
        <source>(GMT-03:30)Newfoundland</source>
        <translation>(GMT-03:30)Ньюфаундленд</translation>
    </message>
    <message>
        <source>(GMT-03:00)Brasilia, Buenos Aires, Georgetown</source>
        <translation>(GMT-03:00)Бразилиа, Буэнос-Айрес, Джорджтаун</translation>
    </message>
    <message>
        <source>(GMT-02:00)In the Atlantic, ascension islands, the island of St. Helena</source>
        <translation>(GMT-02:00)Среднеатлантическое, о-в Вознесения, о-в Св. Елены</translation>
    </message>
    <message>
        <source>(GMT-01:00)The fast islands, Cape Verde Islands</source>
        <translation>(GMT-01:00)Азорские о-ва, Кабо-Верде</translation>
    </message>
    <message>
        <source>(GMT)Dublin, London, Lisbon, Casablanca</source>
        <translation>(GMT)Дублин, Лондон, Лиссабон, Касабланка</translation>
    </message>
    <message>
        <source>(GMT+01:00)Amsterdam, Berlin, Madrid, Paris, Rome</source>
        <translation>(GMT+01:00)Амстердам, Берлин, Мадрид, Париж, Рим</translation>
    </message>
    <message>
        <source>(GMT+02:00)Athens, Jerusalem, Cairo, South Africa, Warsaw</source>
        <translation>(GMT+02:00)Афины, Иерусалим, Каир, ЮАР, Варшава</translation>
    </message>
    <message>
        <source>(GMT+03:00)Baghdad, Kuwait, Riyadh, Moscow</source>
        <translation>(GMT+03:00)Багдад, Кувейт, Эр-Рияд, Москва</translation>
    </message>
    <message>
        <source>(GMT+03:30)Tehran</source>
        <translation>(GMT+03:30)Тегеран</translation>
    </message>
    <message>
        <source>(GMT+04:00)Caucasian standard time, Abu Dhabi, Baku</source>
        <translation>(GMT+04:00)Кавказское время, Абу-Даби, Баку</translation>
    </message>
    <message>
        <source>(GMT+04:30)Kabul</source>
        <translation>(GMT+04:30)Кабул</translation>
    </message>
    <message>
        <source>(GMT+05:00)in Fort Ye Catherine, Islamabad, Karachi</source>
        <translation>(GMT+05:00)Екатеринбург, Исламабад, Карачи</translation>
    </message>
    <message>
        <source>(GMT+05:30)Mumbai, Calcutta, Madras, New Delhi</source>
        <translation>(GMT+05:30)Мумбаи, Калькутта, Мадрас, Нью-Дели</translation>
    </message>
    <message>
        <source>(GMT+05:45)Kathmandu</source>
        <translation>(GMT+05:45)Катманду</translation>
    </message>
    <message>
        <source>(GMT+06:00)Almaty, Colombo, Dhaka, Novosibirsk</source>
        <translation>(GMT+06:00)Алматы, Коломбо, Дакка, Новосибирск</translation>
    </message>
    <message>
        <source>(GMT+06:30)Yangon</source>
        <translation>(GMT+06:30)Янгон</translation>
    </message>
    <message>
        <source>(GMT+07:00)Bangkok, Hanoi, Jakarta</source>
        <translation>(GMT+07:00)Бангкок, Ханой, Джакарта</translation>
    </message>
    <message>
        <source>(GMT+08:00)Beijing, Kuala Lumpur, Singapore</source>
        <translation>(GMT+08:00)Пекин, Куала-Лумпур, Сингапур</translation>
    </message>
    <message>
        <source>(GMT+09:00)Osaka, Sapporo, Seoul, Tokyo, Yakutsk</source>
        <translation>(GMT+09:00)Осака, Саппоро, Сеул, Токио, Якутск</translation>
    </message>
    <message>
        <source>(GMT+09:30)Adelaide, Darwin</source>
        <translation>(GMT+09:30)Аделаида, Дарвин</translation>
    </message>
    <message>
        <source>(GMT+10:00)Canberra, Guam, Melbourne, Sydney, Vladivostok</source>
        <translation>(GMT+10:00)Канберра, Гуам, Мельбурн, Сидней, Владивосток</translation>
    </message>
    <message>
        <source>(GMT+11:00)Magadan, New Caledonia, Solomon Islands</source>
        <translation>(GMT+11:00)Магадан, Новая Каледония, Соломоновы о-ва</translation>
    </message>
    <message>
        <source>(GMT+12:00)Oakland, Wellington, Fiji, Marshall Islands</source>
        <translation>(GMT+12:00)Окленд, Веллингтон, Фиджи, Маршалловы о-ва</translation>
    </message>
    <message>
        <source>(GMT+13:00)Nukualofa, the Samoa Islands</source>
        <translation>(GMT+13:00)Нукуалофа, Самоа</translation>
    </message>
    <message>
        <source>CBR</source>
        <translation>CBR</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>VBR</translation>
    </message>
    <message>
        <source>CVBR</source>
        <translation>CVBR</translation>
    </message>
    <message>
        <source>Port 1</source>
        <translation>Порт 1</translation>
    </message>
    <message>
        <source>Normally Closed</source>
        <translation>Нормально замкнутый</translation>
    </message>
    <message>
        <source>Normally Open</source>
        <translation>Нормально разомкнутый</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокий</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкий</translation>
    </message>
    <message>
        <source>H264</source>
        <translation>H264</translation>
    </message>
    <message>
        <source>CIF</source>
        <translation>CIF</translation>
    </message>
    <message>
        <source>QCIF</source>
        <translation>QCIF</translation>
    </message>
    <message>
        <source>D1</source>
        <translation>D1</translation>
    </message>
    <message>
        <source>25</source>
        <translation>25</translation>
    </message>
    <message>
        <source>Enabled by time</source>
        <translation>Включать по времени</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>passive</source>
        <translation>пассивный</translation>
    </message>
    <message>
        <source>active</source>
        <translation>активный</translation>
    </message>
    <message>
        <source>day and night</source>
        <translation>день и ночь</translation>
    </message>
    <message>
        <source>Manual mode</source>
        <translation>Ручной режим</translation>
    </message>
    <message>
        <source>Inverse passive</source>
        <translation>Обратный пассивный</translation>
    </message>
    <message>
        <source>Soft photosensitive</source>
        <translation>Мягкий фотодатчик</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Средний</translation>
    </message>
    <message>
        <source>60HZ</source>
        <translation>60HZ</translation>
    </message>
    <message>
        <source>50HZ</source>
        <translation>50HZ</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Ночь</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>День</translation>
    </message>
    <message>
        <source>Indoor</source>
        <translation>В помещении</translation>
    </message>
    <message>
        <source>outdoor</source>
        <translation>на улице</translation>
    </message>
    <message>
        <source>BINNING</source>
        <translation>BINNING</translation>
    </message>
    <message>
        <source>SKIP</source>
        <translation>SKIP</translation>
    </message>
    <message>
        <source>IDC</source>
        <translation>IDC</translation>
    </message>
    <message>
        <source>Auto White Balance</source>
        <translation>Автобаланс белого</translation>
    </message>
    <message>
        <source>Locke White Balance</source>
        <translation>Фикс. баланс белого</translation>
    </message>
    <message>
        <source>Incandescent lamp</source>
        <translation>Лампа накаливания</translation>
    </message>
    <message>
        <source>Diurnal lamp</source>
        <translation>Лампа дневного света</translation>
    </message>
    <message>
        <source>Warm light lamp</source>
        <translation>Лампа тёплого света</translation>
    </message>
    <message>
        <source>Tungsten lamp</source>
        <translation>Вольфрамовая лампа</translation>
    </message>
    <message>
        <source>Manual White Balance</source>
        <translation>Ручной баланс белого</translation>
    </message>
    <message>
        <source>According To Time</source>
        <translation>По времени</translation>
    </message>
    <message>
        <source>PAL</source>
        <translation>PAL</translation>
    </message>
    <message>
        <source>NTSC</source>
        <translation>NTSC</translation>
    </message>
    <message>
        <source>1 minutes</source>
        <translation>1 минута</translation>
    </message>
    <message>
        <source>10 minutes</source>
        <translation>10 минут</translation>
    </message>
    <message>
        <source>20 minutes</source>
        <translation>20 минут</translation>
    </message>
    <message>
        <source>40 minutes</source>
        <translation>40 минут</translation>
    </message>
    <message>
        <source>50 minutes</source>
        <translation>50 минут</translation>
    </message>
    <message>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>Unencrypted</source>
        <translation>Без шифрования</translation>
    </message>
    <message>
        <source>WPA</source>
        <translation>WPA</translation>
    </message>
    <message>
        <source>WEP</source>
        <translation>WEP</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>Доп. поток</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Video And Audio</source>
        <translation>Видео и аудио</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>Main Strem</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>SD1,SD2,USB storage</source>
        <translation>SD1,SD2,USB хранилище</translation>
    </message>
    <message>
        <source>SD1,USB,SD2 storage</source>
        <translation>SD1,USB,SD2 хранилище</translation>
    </message>
    <message>
        <source>SD2,SD1,USB storage</source>
        <translation>SD2,SD1,USB хранилище</translation>
    </message>
    <message>
        <source>SD2,USB,SD1 storage</source>
        <translation>SD2,USB,SD1 хранилище</translation>
    </message>
    <message>
        <source>USB,SD1,SD2 storage</source>
        <translation>USB,SD1,SD2 хранилище</translation>
    </message>
    <message>
        <source>USB,SD2,SD1 storage</source>
        <translation>USB,SD2,SD1 хранилище</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Остановить запись</translation>
    </message>
    <message>
        <source>Overlay Write</source>
        <translation>Перезапись</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 минут</translation>
    </message>
    <message>
        <source>20 Minutes</source>
        <translation>20 минут</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 минут</translation>
    </message>
    <message>
        <source>Left Top corner</source>
        <translation>Левый верхний угол</translation>
    </message>
    <message>
        <source>Right Top corner</source>
        <translation>Правый верхний угол</translation>
    </message>
    <message>
        <source>Left Bottom corner</source>
        <translation>Левый нижний угол</translation>
    </message>
    <message>
        <source>Right Buttom corner</source>
        <translation>Правый нижний угол</translation>
    </message>
    <message>
        <source>yyyy-mm-dd hh:mm:ss</source>
        <translation>yyyy-mm-dd hh:mm:ss</translation>
    </message>
    <message>
        <source>yyyy/mm/dd hh:mm:ss</source>
        <translation>yyyy/mm/dd hh:mm:ss</translation>
    </message>
    <message>
        <source>yy-mm-dd hh:mm:ss</source>
        <translation>yy-mm-dd hh:mm:ss</translation>
    </message>
    <message>
        <source>yy/mm/dd hh:mm:ss</source>
        <translation>yy/mm/dd hh:mm:ss</translation>
    </message>
    <message>
        <source>hh:mm:ss dd/mm/yyyy</source>
        <translation>hh:mm:ss dd/mm/yyyy</translation>
    </message>
    <message>
        <source>hh:mm:ss dd-mm-yyyy</source>
        <translation>hh:mm:ss dd-mm-yyyy</translation>
    </message>
    <message>
        <source>hh:mm:ss mm/dd/yyyy</source>
        <translation>hh:mm:ss mm/dd/yyyy</translation>
    </message>
    <message>
        <source>hh:mm:ss mm-dd-yyyy</source>
        <translation>hh:mm:ss mm-dd-yyyy</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Битрейт</translation>
    </message>
    <message>
        <source>Resolution and Bitrate</source>
        <translation>Разрешение и битрейт</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Снимок</translation>
    </message>
</context>
<context>
    <name>ReachabilityCheck</name>
    <message>
        <source>The device did not answer in time</source>
        <translation>Устройство не ответило вовремя</translation>
    </message>
    <message>
        <source>The address is not valid</source>
        <translation>Недопустимый адрес</translation>
    </message>
    <message>
        <source>The device refused the connection</source>
        <translation>Устройство отклонило подключение</translation>
    </message>
    <message>
        <source>The address was not found</source>
        <translation>Адрес не найден</translation>
    </message>
    <message>
        <source>The device cannot be reached</source>
        <translation>Устройство недоступно</translation>
    </message>
</context>
<context>
    <name>RealPlayMenu</name>
    <message>
        <source>Stream</source>
        <translation>Поток</translation>
    </message>
    <message>
        <source>Stop preview</source>
        <translation>Остановить просмотр</translation>
    </message>
    <message>
        <source>Stop all preview</source>
        <translation>Остановить все</translation>
    </message>
    <message>
        <source>Manual recording</source>
        <translation>Ручная запись</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>Intercom</source>
        <translation>Переговоры</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Звук</translation>
    </message>
    <message>
        <source>Drive Away</source>
        <translation>Отпугнуть</translation>
    </message>
    <message>
        <source>Remote Setting</source>
        <translation>Удалённая настройка</translation>
    </message>
    <message>
        <source>Sync.time</source>
        <translation>Синхр. время</translation>
    </message>
    <message>
        <source>Video Manage</source>
        <translation>Управление записью</translation>
    </message>
    <message>
        <source>Mainstream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>Substream</source>
        <translation>Доп. поток</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>RecordSchedule</name>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into is not a folder of its own (a link, another drive or a file is in its place): nothing is recorded there until it is a folder again.</source>
        <translation>Папка %1, в которую записывает стратегия «%2», не является собственной папкой (на её месте ссылка, другой диск или файл): запись туда не ведётся, пока она снова не станет папкой.</translation>
    </message>
    <message>
        <source>The stored recording strategies could not be read (error %1). They are kept as they are. The list shows a default strategy for this session only, and no change of the strategies can be saved until they can be read again.</source>
        <translation>Не удалось прочитать сохранённые стратегии записи (ошибка %1). Они хранятся как есть. В списке показана стратегия по умолчанию только для этого сеанса, и никакие изменения стратегий нельзя сохранить, пока их снова не удастся прочитать.</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Настройка</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>  Record Device</source>
        <translation>  Устройства записи</translation>
    </message>
    <message>
        <source>Add Strategy</source>
        <translation>Добавить стратегию</translation>
    </message>
    <message>
        <source>Delete Strategy</source>
        <translation>Удалить стратегию</translation>
    </message>
    <message>
        <source>  Record time</source>
        <translation>  Время записи</translation>
    </message>
    <message>
        <source>All day</source>
        <translation>Весь день</translation>
    </message>
    <message>
        <source>Workday</source>
        <translation>Будни</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Своё</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Понедельник</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Вторник</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Среда</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Четверг</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Пятница</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Суббота</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Воскресенье</translation>
    </message>
    <message>
        <source>Drag up the time period for removal</source>
        <translation>Перетащите интервал вверх, чтобы удалить</translation>
    </message>
    <message>
        <source>Record strategy</source>
        <translation>Стратегия записи</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Старт</translation>
    </message>
    <message>
        <source>Stop record</source>
        <translation>Остановить запись</translation>
    </message>
    <message>
        <source>Start record</source>
        <translation>Начать запись</translation>
    </message>
    <message>
        <source>Please add at least one device</source>
        <translation>Добавьте хотя бы одно устройство</translation>
    </message>
    <message>
        <source>Please add at least one video save path</source>
        <translation>Добавьте хотя бы один путь сохранения видео</translation>
    </message>
    <message>
        <source>No available disk, please configure the disk</source>
        <translation>Нет доступного диска, настройте диск</translation>
    </message>
    <message>
        <source>There is not enough storage space to save the video file.</source>
        <translation>Недостаточно места для сохранения видеофайла.</translation>
    </message>
    <message>
        <source>There is not enough disk space, the video will stop.</source>
        <translation>Недостаточно места на диске, запись остановится.</translation>
    </message>
    <message>
        <source>The strategy name is too long to be stored, please use a shorter one</source>
        <translation>Имя стратегии слишком длинное, используйте более короткое</translation>
    </message>
    <message>
        <source>The strategy is in the record, are you sure you want to delete it?</source>
        <translation>По стратегии идёт запись. Удалить её?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this strategy?</source>
        <translation>Удалить эту стратегию?</translation>
    </message>
    <message>
        <source>Please select the device you want to delete!</source>
        <translation>Выберите устройство для удаления!</translation>
    </message>
    <message>
        <source>The video save path %1 of the strategy &quot;%2&quot; is not available. Its recording stops until the path is back.</source>
        <translation>Путь сохранения видео %1 стратегии «%2» недоступен. Запись остановлена, пока путь не появится.</translation>
    </message>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into was moved to another drive or removed while it recorded, with the files recorded in it. Recording goes on in %1.</source>
        <translation>Папка %1, в которую записывает стратегия «%2», во время записи была перемещена на другой диск или удалена вместе с записанными в неё файлами. Запись продолжается в %1.</translation>
    </message>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into was moved to %3 while it recorded: the files recorded in it until then are there now. Recording goes on in %1.</source>
        <translation>Папка %1, в которую записывает стратегия «%2», была перемещена в %3 во время записи: записанные до этого файлы теперь там. Запись продолжается в %1.</translation>
    </message>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into was moved or removed while it recorded; where the files recorded in it are now is not known. Recording goes on in %1.</source>
        <translation>Папка %1, в которую записывает стратегия «%2», была перемещена или удалена во время записи; где теперь записанные в неё файлы, неизвестно. Запись продолжается в %1.</translation>
    </message>
    <message>
        <source>The video save path %1 of the strategy &quot;%2&quot; was moved to another drive or removed while it recorded, with the files recorded in it. Its recording stops until the path is back.</source>
        <translation>Путь сохранения видео %1 стратегии «%2» во время записи был перемещён на другой диск или удалён вместе с записанными в него файлами. Запись остановлена, пока путь не появится.</translation>
    </message>
    <message>
        <source>The video save path %1 of the strategy &quot;%2&quot; was moved to %3 while it recorded: the files recorded in it until then are there now. Its recording stops until the path is back.</source>
        <translation>Путь сохранения видео %1 стратегии «%2» был перемещён в %3 во время записи: записанные до этого файлы теперь там. Запись остановлена, пока путь не появится.</translation>
    </message>
    <message>
        <source>This strategy has no video save path, so it records nothing: no drive had more than %1 GB free when it was made. Click &quot;Configuration&quot; to add a folder to record to.</source>
        <translation>У этой стратегии нет пути сохранения видео, поэтому она ничего не записывает: при её создании ни на одном диске не было свободно более %1 ГБ. Нажмите «Настройка», чтобы добавить папку для записи.</translation>
    </message>
    <message>
        <source>This strategy is switched on but was not started when the program started: none of its video save paths was there with at least %1 GB free. Free some space or click &quot;Configuration&quot; to choose another path, then click &quot;Start&quot;.</source>
        <translation>Эта стратегия включена, но не была запущена при старте программы: ни один из её путей сохранения видео не был доступен хотя бы с %1 ГБ свободного места. Освободите место или нажмите «Настройка», чтобы выбрать другой путь, затем нажмите «Старт».</translation>
    </message>
    <message>
        <source>Default Strategy</source>
        <translation>Стратегия по умолчанию</translation>
    </message>
    <message>
        <source>The recording strategy &quot;%1&quot; could not be saved: the database refused it.</source>
        <translation>Не удалось сохранить стратегию записи «%1»: база данных отклонила изменение.</translation>
    </message>
    <message>
        <source>These recording strategies could not be saved: the database refused it: %1</source>
        <translation>Не удалось сохранить эти стратегии записи: база данных отклонила изменение: %1</translation>
    </message>
    <message>
        <source>The recording strategy &quot;%1&quot; could not be added: the database refused it.</source>
        <translation>Не удалось добавить стратегию записи «%1»: база данных отклонила изменение.</translation>
    </message>
    <message>
        <source>The recording strategy &quot;%1&quot; could not be deleted: the database refused it.</source>
        <translation>Не удалось удалить стратегию записи «%1»: база данных отклонила изменение.</translation>
    </message>
</context>
<context>
    <name>RecordStopText</name>
    <message>
        <source>its folder is a link or on another drive, not a folder of its own</source>
        <translation>её папка — ссылка или находится на другом диске, а не собственная папка</translation>
    </message>
    <message>
        <source>the file could not be created (%1)</source>
        <translation>не удалось создать файл (%1)</translation>
    </message>
    <message>
        <source>its stream is not playing yet</source>
        <translation>его поток ещё не воспроизводится</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>файл не удалось записать</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: %2. The file plays up to that moment.</source>
        <translation>Запись %1 остановлена: %2. Файл воспроизводится до этого момента.</translation>
    </message>
    <message>
        <source>Recording of %1 could not start: %2. No file was written.</source>
        <translation>Не удалось начать запись %1: %2. Файл не записан.</translation>
    </message>
    <message>
        <source>its folder was moved or removed</source>
        <translation>её папка была перемещена или удалена</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its folder was moved to another drive or removed while it was written, with the file written so far.</source>
        <translation>Запись %1 остановлена: во время записи её папка была перемещена на другой диск или удалена вместе с записанным файлом.</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its folder was moved or removed. The file is now at %2 and plays up to that moment.</source>
        <translation>Запись %1 остановлена: её папка была перемещена или удалена. Файл теперь находится в %2 и воспроизводится до этого момента.</translation>
    </message>
</context>
<context>
    <name>RecordWnd</name>
    <message>
        <source>Recording of %1 stopped: it could not go on in a new file because %2. The file written so far is at %3.</source>
        <translation>Запись %1 остановлена: её не удалось продолжить в новом файле, так как %2. Уже записанный файл находится в %3.</translation>
    </message>
    <message>
        <source>the replay could not be recorded (error %1)</source>
        <translation>не удалось записать воспроизведение (ошибка %1)</translation>
    </message>
    <message>
        <source>Choose a camera or a channel in the list to download its recordings</source>
        <translation>Выберите камеру или канал в списке, чтобы скачать его записи</translation>
    </message>
    <message>
        <source>This camera does not offer the download of its recordings</source>
        <translation>Эта камера не позволяет скачивать свои записи</translation>
    </message>
    <message>
        <source>The device&apos;s owner has not shared the download of its recordings with you</source>
        <translation>Владелец устройства не предоставил вам скачивание его записей</translation>
    </message>
    <message>
        <source>The video is in %1 files:</source>
        <translation>Видео в %1 файлах:</translation>
    </message>
    <message>
        <source>The download stalled and was stopped. Its files hold the video up to %1.</source>
        <translation>Загрузка зависла и остановлена. Её файлы содержат видео до %1.</translation>
    </message>
    <message>
        <source>Download failed, please download again! The video downloaded so far is kept in:</source>
        <translation>Ошибка загрузки, скачайте снова! Уже загруженное видео сохранено в:</translation>
    </message>
    <message>
        <source>Capture failed. %1</source>
        <translation>Не удалось сделать снимок. %1</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Search device</source>
        <translation>Поиск устройств</translation>
    </message>
    <message>
        <source>Record Backup</source>
        <translation>Резерв. копия записи</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Время начала</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Время окончания</translation>
    </message>
    <message>
        <source>Download Progress:</source>
        <translation>Ход загрузки:</translation>
    </message>
    <message>
        <source>Start Download</source>
        <translation>Начать загрузку</translation>
    </message>
    <message>
        <source>End Download</source>
        <translation>Закончить загрузку</translation>
    </message>
    <message>
        <source>Open Download</source>
        <translation>Открыть папку загрузок</translation>
    </message>
    <message>
        <source>Current Device:</source>
        <translation>Текущее устройство:</translation>
    </message>
    <message>
        <source>Inquire</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Front end video</source>
        <translation>Записи устройства</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Timed video</source>
        <translation>Запись по расписанию</translation>
    </message>
    <message>
        <source>IO alarm</source>
        <translation>Тревога IO</translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation>Детектор движения</translation>
    </message>
    <message>
        <source>Audio and video</source>
        <translation>Аудио и видео</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>Sub-stream</source>
        <translation>Доп. поток</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>Frame skip</source>
        <translation>Пропуск кадров</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Предыдущий</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Следующий</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Полный экран</translation>
    </message>
    <message>
        <source>multiple</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Громкость</translation>
    </message>
    <message>
        <source>synchronous replay</source>
        <translation>синхронное воспроизведение</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Ordinary</source>
        <translation>Обычная</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Движение</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Тревога</translation>
    </message>
    <message>
        <source>Vehicle shape</source>
        <translation>Транспорт</translation>
    </message>
    <message>
        <source>Human shape</source>
        <translation>Человек</translation>
    </message>
    <message>
        <source>License plate</source>
        <translation>Номер</translation>
    </message>
    <message>
        <source>Human face</source>
        <translation>Лицо</translation>
    </message>
    <message>
        <source>animal</source>
        <translation>животное</translation>
    </message>
    <message>
        <source>high altitude parabola</source>
        <translation>выброс с высоты</translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation>По возрастанию</translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation>По убыванию</translation>
    </message>
    <message>
        <source>Cloud sort</source>
        <translation>Облачная сортировка</translation>
    </message>
    <message>
        <source>Please select the device to operate</source>
        <translation>Выберите устройство для операции</translation>
    </message>
    <message>
        <source>Video is downloading, please wait for the download to finish.</source>
        <translation>Идёт загрузка видео, дождитесь её окончания.</translation>
    </message>
    <message>
        <source>The device was deleted, its video download has stopped.</source>
        <translation>Устройство удалено, загрузка его видео остановлена.</translation>
    </message>
    <message>
        <source>%1,not available for download</source>
        <translation>%1,недоступно для загрузки</translation>
    </message>
    <message>
        <source>This device does not support downloading videos</source>
        <translation>Устройство не поддерживает загрузку видео</translation>
    </message>
    <message>
        <source>Start time can not be greater than the end time.</source>
        <translation>Время начала не может быть позже окончания.</translation>
    </message>
    <message>
        <source>Cross-day download is not currently supported.</source>
        <translation>Загрузка через границу суток пока не поддерживается.</translation>
    </message>
    <message>
        <source>Stop playback and start downloading videos?</source>
        <translation>Остановить воспроизведение и начать загрузку видео?</translation>
    </message>
    <message>
        <source>Failed to log in to the device, please try again.</source>
        <translation>Не удалось войти на устройство, повторите.</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>Не удалось создать папку</translation>
    </message>
    <message>
        <source>Preparing download...</source>
        <translation>Подготовка загрузки...</translation>
    </message>
    <message>
        <source>Start download</source>
        <translation>Начать загрузку</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Failed to download the video file![%1]</source>
        <translation>Не удалось скачать видеофайл![%1]</translation>
    </message>
    <message>
        <source>Failed to download the video file!</source>
        <translation>Не удалось скачать видеофайл!</translation>
    </message>
    <message>
        <source>Download finished...</source>
        <translation>Загрузка завершена...</translation>
    </message>
    <message>
        <source>download is over</source>
        <translation>загрузка окончена</translation>
    </message>
    <message>
        <source>Download success!</source>
        <translation>Загрузка выполнена!</translation>
    </message>
    <message>
        <source>There is no video in this time period.</source>
        <translation>В этом интервале нет видео.</translation>
    </message>
    <message>
        <source>downloading...</source>
        <translation>загрузка...</translation>
    </message>
    <message>
        <source>The download stalled and was stopped. The file holds the video up to %1.</source>
        <translation>Загрузка зависла и остановлена. Файл содержит видео до %1.</translation>
    </message>
    <message>
        <source>The recording from %1 to %2 is missing.</source>
        <translation>Запись с %1 до %2 отсутствует.</translation>
    </message>
    <message>
        <source>invalid device</source>
        <translation>недопустимое устройство</translation>
    </message>
    <message>
        <source>ONVIF devices do not support remote playback</source>
        <translation>Устройства ONVIF не поддерживают удалённое воспроизведение</translation>
    </message>
    <message>
        <source>No video playback permission</source>
        <translation>Нет права на воспроизведение записей</translation>
    </message>
    <message>
        <source>Waking up the device...</source>
        <translation>Пробуждение устройства...</translation>
    </message>
    <message>
        <source>Failed to wake up the device</source>
        <translation>Не удалось разбудить устройство</translation>
    </message>
    <message>
        <source>No record!</source>
        <translation>Нет записей!</translation>
    </message>
    <message>
        <source>No remote permissions, the logged in user does not have corresponding remote permissions</source>
        <translation>Нет удалённых прав: у вошедшего пользователя нет нужных прав</translation>
    </message>
    <message>
        <source>The maximum number of connections has been reached</source>
        <translation>Достигнут предел подключений</translation>
    </message>
    <message>
        <source>Download failed, please download again!</source>
        <translation>Ошибка загрузки, скачайте снова!</translation>
    </message>
    <message>
        <source>The playback data has ended and the video has been broadcast to the last time / latest time of the video on that day</source>
        <translation>Данные воспроизведения закончились: видео воспроизведено до последней записи этого дня</translation>
    </message>
    <message>
        <source>Failed to get playback data, locate and play a video at a certain time on a certain day, no video at that time and no video at subsequent times.</source>
        <translation>Не удалось получить данные: в выбранный день и время и позже записей нет.</translation>
    </message>
    <message>
        <source>The total number of playback channels is full. The number of remote playback channels supported by the current NVR model has reached the upper limit.</source>
        <translation>Все каналы воспроизведения заняты. Достигнут предел удалённого воспроизведения для этой модели NVR.</translation>
    </message>
    <message>
        <source>The device support simultaneous playback channels number is full</source>
        <translation>Достигнут предел одновременного воспроизведения устройства</translation>
    </message>
    <message>
        <source>The current number of previews is full</source>
        <translation>Достигнут предел числа просмотров</translation>
    </message>
    <message>
        <source>The device is not connected to a hard disk</source>
        <translation>К устройству не подключён жёсткий диск</translation>
    </message>
    <message>
        <source>Video is downloading, please stop downloading video first.</source>
        <translation>Идёт загрузка видео, сначала остановите её.</translation>
    </message>
    <message>
        <source>Slow playback does not support recording</source>
        <translation>При замедленном воспроизведении запись недоступна</translation>
    </message>
    <message>
        <source>Full screen display</source>
        <translation>Во весь экран</translation>
    </message>
    <message>
        <source>Standard display</source>
        <translation>Обычный вид</translation>
    </message>
    <message>
        <source>The device could not be sent the playback command; the replay stays as it was.</source>
        <translation>Не удалось отправить устройству команду воспроизведения; воспроизведение осталось прежним.</translation>
    </message>
    <message>
        <source>The device did not move the replay to the chosen time; it plays on from where it is.</source>
        <translation>Устройство не перевело воспроизведение на выбранное время; оно продолжается с текущего места.</translation>
    </message>
    <message>
        <source>Capture failed</source>
        <translation>Не удалось сделать снимок</translation>
    </message>
    <message>
        <source>Recording failed</source>
        <translation>Ошибка записи</translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation>Ошибка загрузки</translation>
    </message>
    <message>
        <source>The recordings could not be read</source>
        <translation>Не удалось прочитать записи</translation>
    </message>
    <message>
        <source>The recordings of this month could not be read</source>
        <translation>Не удалось прочитать записи этого месяца</translation>
    </message>
    <message>
        <source>Download failed: the disk is full. Free some space and download again.</source>
        <translation>Ошибка загрузки: диск заполнен. Освободите место и загрузите снова.</translation>
    </message>
    <message>
        <source>Download failed: the file could not be written. Download again.</source>
        <translation>Ошибка загрузки: не удалось записать файл. Загрузите снова.</translation>
    </message>
    <message>
        <source>Replay failed, unknown reasons</source>
        <translation>Ошибка воспроизведения, причина неизвестна</translation>
    </message>
    <message>
        <source>Download failed: the folder of the file was moved to another drive or removed while it was written, with the file.</source>
        <translation>Загрузка не удалась: во время записи папка файла была перемещена на другой диск или удалена вместе с файлом.</translation>
    </message>
    <message>
        <source>Download failed: the folder of the file was moved or removed. The file written so far is now at %1.</source>
        <translation>Загрузка не удалась: папка файла была перемещена или удалена. Загруженный файл теперь находится в %1.</translation>
    </message>
    <message>
        <source>Recording of %1 interrupted: its replay stopped. The file so far is saved; recording goes on in a new file when the replay plays again.</source>
        <translation>Запись %1 прервана: её воспроизведение остановилось. Записанный файл сохранён; запись продолжится в новом файле, когда воспроизведение возобновится.</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its replay did not start again. No file was written.</source>
        <translation>Запись %1 остановлена: её воспроизведение не началось снова. Файл не записан.</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its replay did not start again. The file written so far is at %2.</source>
        <translation>Запись %1 остановлена: её воспроизведение не началось снова. Записанный файл находится в %2.</translation>
    </message>
    <message>
        <source>%1 is no longer there: its folder was moved to another drive or removed while it was written.</source>
        <translation>%1 больше нет на месте: во время записи его папка была перемещена на другой диск или удалена.</translation>
    </message>
    <message>
        <source>prompt</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Download stopped: no video written</source>
        <translation>Загрузка остановлена: видео не записано</translation>
    </message>
    <message>
        <source>Download stopped: video up to %1</source>
        <translation>Загрузка остановлена: видео до %1</translation>
    </message>
    <message>
        <source>Download failed: the file was removed while it was written.</source>
        <translation>Ошибка загрузки: файл был удалён во время записи.</translation>
    </message>
    <message>
        <source>No file holds video of the range.</source>
        <translation>Ни один файл не содержит видео этого интервала.</translation>
    </message>
    <message>
        <source>The video downloaded so far is kept in:</source>
        <translation>Уже загруженное видео сохранено в:</translation>
    </message>
    <message>
        <source>The download stalled and was stopped. No file holds video of the range.</source>
        <translation>Загрузка зависла и остановлена. Ни один файл не содержит видео этого интервала.</translation>
    </message>
    <message>
        <source>A file that the program had set aside when it ended during an earlier removal or rename is back in its folder under another name (its own name is taken):</source>
        <translation>Файл, который программа отложила, завершившись во время прежнего удаления или переименования, возвращён в свою папку под другим именем (его имя занято):</translation>
    </message>
</context>
<context>
    <name>RemoteCfg_UnavailableWidget</name>
    <message>
        <source>%1: this page is not available yet in this client.</source>
        <translation>%1: эта страница пока недоступна в клиенте.</translation>
    </message>
</context>
<context>
    <name>RemoteCfg_Widget</name>
    <message>
        <source>The device did not answer.</source>
        <translation>Устройство не ответило.</translation>
    </message>
    <message>
        <source>The device refused the settings (error %1).</source>
        <translation>Устройство отклонило настройки (ошибка %1).</translation>
    </message>
</context>
<context>
    <name>RemoteConfigSetting</name>
    <message>
        <source>Restarting the network, please wait...</source>
        <translation>Перезапуск сети, подождите...</translation>
    </message>
    <message>
        <source>Factory reset succeed</source>
        <translation>Сброс к заводским выполнен</translation>
    </message>
    <message>
        <source>Factory reset failed(Failed to get the serial number)</source>
        <translation>Сброс к заводским не удался(не получен серийный номер)</translation>
    </message>
    <message>
        <source>Factory reset failed</source>
        <translation>Сброс к заводским не удался</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Ethernet Setup</source>
        <translation>Настройка Ethernet</translation>
    </message>
    <message>
        <source>Network Status</source>
        <translation>Состояние сети</translation>
    </message>
    <message>
        <source>GB28181 Setup</source>
        <translation>Настройка GB28181</translation>
    </message>
    <message>
        <source>Cloudhost Config</source>
        <translation>Настройка облачного хоста</translation>
    </message>
    <message>
        <source>MediaStream Setup</source>
        <translation>Настройка медиапотока</translation>
    </message>
    <message>
        <source>Audio Encode</source>
        <translation>Кодирование аудио</translation>
    </message>
    <message>
        <source>Audio Capture</source>
        <translation>Захват аудио</translation>
    </message>
    <message>
        <source>Media Info</source>
        <translation>Медиаинформация</translation>
    </message>
    <message>
        <source>Picture Capture</source>
        <translation>Захват снимков</translation>
    </message>
    <message>
        <source>Privacy Mask</source>
        <translation>Маска приватности</translation>
    </message>
    <message>
        <source>Time and Title</source>
        <translation>Время и заголовок</translation>
    </message>
    <message>
        <source>Video Encode</source>
        <translation>Кодирование видео</translation>
    </message>
    <message>
        <source>Video Capture</source>
        <translation>Захват видео</translation>
    </message>
    <message>
        <source>Light setting</source>
        <translation>Настройка подсветки</translation>
    </message>
    <message>
        <source>Humanoid detection</source>
        <translation>Обнаружение людей</translation>
    </message>
    <message>
        <source>Face recognition</source>
        <translation>Распознавание лиц</translation>
    </message>
    <message>
        <source>License Plate Recognition</source>
        <translation>Распознавание номеров</translation>
    </message>
    <message>
        <source>High altitude parabola</source>
        <translation>Выброс предметов с высоты</translation>
    </message>
    <message>
        <source>Vehicle shape detection</source>
        <translation>Обнаружение транспорта</translation>
    </message>
    <message>
        <source>IO Input Alarm</source>
        <translation>Тревога IO-входа</translation>
    </message>
    <message>
        <source>Motion Alarm</source>
        <translation>Тревога движения</translation>
    </message>
    <message>
        <source>Account manage </source>
        <translation>Учётные записи </translation>
    </message>
    <message>
        <source>Time Setup</source>
        <translation>Настройка времени</translation>
    </message>
    <message>
        <source>Devices Language</source>
        <translation>Язык устройства</translation>
    </message>
    <message>
        <source>Log Setup</source>
        <translation>Настройка журнала</translation>
    </message>
    <message>
        <source>System Maintain</source>
        <translation>Обслуживание системы</translation>
    </message>
    <message>
        <source>Regular Maintain</source>
        <translation>Плановое обслуживание</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Об устройстве</translation>
    </message>
    <message>
        <source>Audio board input</source>
        <translation>Вход аудиоплаты</translation>
    </message>
    <message>
        <source>Network Setup</source>
        <translation>Настройка сети</translation>
    </message>
    <message>
        <source>Media Setup</source>
        <translation>Настройка медиа</translation>
    </message>
    <message>
        <source>Smart Analyze</source>
        <translation>Интеллект. анализ</translation>
    </message>
    <message>
        <source>System Setup</source>
        <translation>Настройка системы</translation>
    </message>
    <message>
        <source>Hardware setup</source>
        <translation>Настройка оборудования</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Remote Config</source>
        <translation>Удалённая настройка</translation>
    </message>
    <message>
        <source>Remote Config [Gun-Channel]</source>
        <translation>Удалённая настройка [канал цилиндрической камеры]</translation>
    </message>
    <message>
        <source>Remote Config [Ball-Channel]</source>
        <translation>Удалённая настройка [канал купольной камеры]</translation>
    </message>
    <message>
        <source>Get System Config Information...</source>
        <translation>Получение настроек системы...</translation>
    </message>
    <message>
        <source>it answered with error %1.</source>
        <translation>устройство вернуло ошибку %1.</translation>
    </message>
    <message>
        <source>its answer could not be understood.</source>
        <translation>ответ устройства не удалось разобрать.</translation>
    </message>
    <message>
        <source>a list in its answer holds fewer entries than its count names.</source>
        <translation>список в ответе содержит меньше записей, чем указано в его счётчике.</translation>
    </message>
    <message>
        <source>the count of a list in its answer is not a number.</source>
        <translation>счётчик одного из списков в его ответе не является числом.</translation>
    </message>
    <message>
        <source>a setting in its answer that should be a number is not one.</source>
        <translation>значение в его ответе, которое должно быть числом, числом не является.</translation>
    </message>
    <message>
        <source>one of its time span lists holds more than %1 spans, more than this page can take.</source>
        <translation>один из его списков периодов времени содержит более %1 периодов — больше, чем может принять эта страница.</translation>
    </message>
    <message>
        <source>The settings could not be read from the device: %1</source>
        <translation>Не удалось прочитать настройки с устройства: %1</translation>
    </message>
    <message>
        <source>The %1 could not be read from the device: %2</source>
        <translation>Не удалось прочитать с устройства %1: %2</translation>
    </message>
    <message>
        <source>network status</source>
        <translation>состояние сети</translation>
    </message>
    <message>
        <source>cloud host settings</source>
        <translation>настройки облачного хоста</translation>
    </message>
    <message>
        <source>light board settings</source>
        <translation>настройки платы подсветки</translation>
    </message>
    <message>
        <source>IoT light settings</source>
        <translation>настройки IoT-подсветки</translation>
    </message>
    <message>
        <source>detection rules</source>
        <translation>правила обнаружения</translation>
    </message>
    <message>
        <source>IoT alarm settings</source>
        <translation>настройки IoT-тревог</translation>
    </message>
    <message>
        <source>the device did not answer.</source>
        <translation>устройство не ответило.</translation>
    </message>
    <message>
        <source>The network restart was not confirmed: %1</source>
        <translation>Перезапуск сети не подтверждён: %1</translation>
    </message>
    <message>
        <source>the command could not be sent.</source>
        <translation>команду не удалось отправить.</translation>
    </message>
</context>
<context>
    <name>RunPresetDlg</name>
    <message>
        <source>RunPresetDlg</source>
        <translation>RunPresetDlg</translation>
    </message>
    <message>
        <source>Call Preset Point</source>
        <translation>Вызвать предустановку</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Вызвать</translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation>Предустановка</translation>
    </message>
</context>
<context>
    <name>ST_IOAlarmCapture_Widget</name>
    <message>
        <source>IO Alarm Snap</source>
        <translation>Снимок по тревоге IO</translation>
    </message>
    <message>
        <source>Capture Time(1-60)</source>
        <translation>Время съёмки(1-60)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Секунд</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Предзапись(1-5)</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>Отправить на FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>Отправить на почту</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Настройки записи ещё не прочитаны с устройства</translation>
    </message>
</context>
<context>
    <name>ST_IOAlarmVideo_Widget</name>
    <message>
        <source>IO Alarm Record</source>
        <translation>Запись по тревоге IO</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Секунд</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Формат видео</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Тип медиа</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Предзапись(1-5)</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>Время записи(10-600)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Настройки записи ещё не прочитаны с устройства</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>Отправить на FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>Отправить на почту</translation>
    </message>
</context>
<context>
    <name>ST_MotionAlarmCapture_Widget</name>
    <message>
        <source>Motion Alarm Snap</source>
        <translation>Снимок по тревоге движения</translation>
    </message>
    <message>
        <source>Capture Time(1-60)</source>
        <translation>Время съёмки(1-60)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Секунд</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Предзапись(1-5)</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>Отправить на FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>Отправить на почту</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Настройки записи ещё не прочитаны с устройства</translation>
    </message>
</context>
<context>
    <name>ST_MotionAlarmVideo_Widget</name>
    <message>
        <source>Motion Alarm Record</source>
        <translation>Запись по тревоге движения</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Секунд</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Формат видео</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Тип медиа</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Предзапись(1-5)</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>Время записи(10-600)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Настройки записи ещё не прочитаны с устройства</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>Отправить на FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>Отправить на почту</translation>
    </message>
</context>
<context>
    <name>ST_OffNetCapture_Widget</name>
    <message>
        <source>Broken Network Snap</source>
        <translation>Снимок при обрыве сети</translation>
    </message>
    <message>
        <source>Capture Time(0-60)</source>
        <translation>Время съёмки(0-60)</translation>
    </message>
    <message>
        <source>Second,0 means that the network automatically stops when it recovers</source>
        <translation>Секунд, 0 — остановка при восстановлении сети</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Предзапись(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Секунд</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Настройки записи ещё не прочитаны с устройства</translation>
    </message>
</context>
<context>
    <name>ST_OffNetVideo_Widget</name>
    <message>
        <source>Broken Network Record</source>
        <translation>Запись при обрыве сети</translation>
    </message>
    <message>
        <source>Second,0 means that the network automatically stops when it recovers</source>
        <translation>Секунд, 0 — остановка при восстановлении сети</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Формат видео</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Тип медиа</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Предзапись(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Секунд</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>Время записи(10-600)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Настройки записи ещё не прочитаны с устройства</translation>
    </message>
</context>
<context>
    <name>ST_StoreSet_Widget</name>
    <message>
        <source>Storage Setting</source>
        <translation>Настройка хранения</translation>
    </message>
    <message>
        <source>Local Storage</source>
        <translation>Локальное хранение</translation>
    </message>
    <message>
        <source>Storage Media</source>
        <translation>Носитель</translation>
    </message>
    <message>
        <source>Storage Strategy</source>
        <translation>Стратегия хранения</translation>
    </message>
    <message>
        <source>Maximum Recording Time</source>
        <translation>Макс. время записи</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Настройки записи ещё не прочитаны с устройства</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>ST_TimeVideo_Widget</name>
    <message>
        <source>Sunday</source>
        <translation>Воскресенье</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Понедельник</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Вторник</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Среда</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Четверг</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Пятница</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Суббота</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>Ежедневно</translation>
    </message>
    <message>
        <source>Schedule Record</source>
        <translation>Запись по расписанию</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Формат видео</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Тип медиа</translation>
    </message>
    <message>
        <source>Snap frequency(1-3600)</source>
        <translation>Частота снимков(1-3600)</translation>
    </message>
    <message>
        <source>Seconds per sheet</source>
        <translation>Секунд на снимок</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>Отправить на FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>Отправить на почту</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Период</translation>
    </message>
    <message>
        <source>From</source>
        <translation>С</translation>
    </message>
    <message>
        <source>To</source>
        <translation>По</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Время начала</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Время окончания</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Настройки записи ещё не прочитаны с устройства</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>SY_Account_Widget</name>
    <message>
        <source>Account Manage</source>
        <translation>Учётные записи</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>User Group</source>
        <translation>Группа</translation>
    </message>
    <message>
        <source>User status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Modify User</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Подтвердите пароль</translation>
    </message>
    <message>
        <source>User Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>The information added to the user is incomplete, please confirm!</source>
        <translation>Данные пользователя неполные, проверьте!</translation>
    </message>
    <message>
        <source>The input user password is not consistent, please confirm!</source>
        <translation>Введённые пароли не совпадают, проверьте!</translation>
    </message>
    <message>
        <source>The added user has already existed, please confirm!</source>
        <translation>Такой пользователь уже есть, проверьте!</translation>
    </message>
    <message>
        <source>The user name or password is too long, please confirm!</source>
        <translation>Имя или пароль слишком длинные, проверьте!</translation>
    </message>
    <message>
        <source>Please select the user to delete!</source>
        <translation>Выберите пользователя для удаления!</translation>
    </message>
    <message>
        <source>Cannot delete your own user, please confirm!</source>
        <translation>Нельзя удалить свою учётную запись, проверьте!</translation>
    </message>
    <message>
        <source>Please select the user to edit!</source>
        <translation>Выберите пользователя для изменения!</translation>
    </message>
    <message>
        <source>The information modifyed to the user is incomplete, please confirm!</source>
        <translation>Изменённые данные пользователя неполные, проверьте!</translation>
    </message>
    <message>
        <source>User does not exist, please confirm!</source>
        <translation>Пользователь не существует, проверьте!</translation>
    </message>
    <message>
        <source>Can&apos;t modify user [User Group] and [User Status], please confirm!</source>
        <translation>Нельзя изменить [Группа] и [Состояние] пользователя, проверьте!</translation>
    </message>
    <message>
        <source>The account list has not been read from the device, so nothing was changed.</source>
        <translation>Список учётных записей не прочитан с устройства, ничего не изменено.</translation>
    </message>
</context>
<context>
    <name>SY_ClockTime_Widget</name>
    <message>
        <source>The clock was set; the time settings were not saved.</source>
        <translation>Часы установлены; настройки времени не сохранены.</translation>
    </message>
    <message>
        <source>The clock was set; the time settings went unanswered and may or may not be in force.</source>
        <translation>Часы установлены; настройки времени остались без ответа и могут действовать, а могут и нет.</translation>
    </message>
    <message>
        <source>Time Setup</source>
        <translation>Настройка времени</translation>
    </message>
    <message>
        <source>Update Mode</source>
        <translation>Способ обновления</translation>
    </message>
    <message>
        <source>Time Zone</source>
        <translation>Часовой пояс</translation>
    </message>
    <message>
        <source>NTP Server IP</source>
        <translation>IP сервера NTP</translation>
    </message>
    <message>
        <source>NTP Server Port</source>
        <translation>Порт сервера NTP</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>Интервал обновления</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Synchronize with the local time</source>
        <translation>Синхр. с местным временем</translation>
    </message>
    <message>
        <source>Enable DST</source>
        <translation>Летнее время</translation>
    </message>
    <message>
        <source>DST Start Datetime</source>
        <translation>Начало летнего времени</translation>
    </message>
    <message>
        <source>DST End Datetime</source>
        <translation>Конец летнего времени</translation>
    </message>
    <message>
        <source>DST Offset Time</source>
        <translation>Сдвиг летнего времени</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>SY_DevLanguage_Widget</name>
    <message>
        <source>Device language settings</source>
        <translation>Язык устройства</translation>
    </message>
    <message>
        <source>List of languages</source>
        <translation>Список языков</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>SY_Log_Widget</name>
    <message>
        <source>System Log Setup</source>
        <translation>Настройка системного журнала</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Отладка</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Работа</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Операции</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Тревога</translation>
    </message>
    <message>
        <source>Statistic</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>Common</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>All Type</source>
        <translation>Все типы</translation>
    </message>
    <message>
        <source>Output Log Type</source>
        <translation>Тип выводимого журнала</translation>
    </message>
    <message>
        <source>Save Days(7-30)</source>
        <translation>Хранить дней(7-30)</translation>
    </message>
    <message>
        <source>Storage Media</source>
        <translation>Носитель</translation>
    </message>
    <message>
        <source>Storage Strategy</source>
        <translation>Стратегия хранения</translation>
    </message>
    <message>
        <source>Auto Backup</source>
        <translation>Автокопирование</translation>
    </message>
    <message>
        <source>Backup Type</source>
        <translation>Способ копирования</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>SY_SystemMaintain_Widget</name>
    <message>
        <source>The parameters were restored to the factory settings; the hardware defaults were not.</source>
        <translation>Параметры восстановлены до заводских; аппаратные значения по умолчанию не восстановлены.</translation>
    </message>
    <message>
        <source>The parameters were restored to the factory settings; the hardware defaults went unanswered and may or may not have been restored.</source>
        <translation>Параметры восстановлены до заводских; аппаратные значения по умолчанию остались без ответа и могли быть восстановлены, а могли и нет.</translation>
    </message>
    <message>
        <source>SimpleRecovery</source>
        <translation>Простой сброс</translation>
    </message>
    <message>
        <source>Simply restore device parameters(Retain the binding relationship, save Ethernet and password config)</source>
        <translation>Простой сброс параметров(сохраняются привязка, Ethernet и пароли)</translation>
    </message>
    <message>
        <source>Simply restore device parameters(save Ethernet and password config)</source>
        <translation>Простой сброс параметров(сохраняются Ethernet и пароли)</translation>
    </message>
    <message>
        <source>FullRecovery</source>
        <translation>Полный сброс</translation>
    </message>
    <message>
        <source>Completely restore device parameters to factory settings</source>
        <translation>Полностью сбросить параметры к заводским</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Перезагрузка</translation>
    </message>
    <message>
        <source>HWDefRecovery</source>
        <translation>HWDefRecovery</translation>
    </message>
    <message>
        <source>Hardware default values recovery</source>
        <translation>Сброс аппаратных параметров</translation>
    </message>
    <message>
        <source>(Do not operate without professional)</source>
        <translation>(Только для специалистов)</translation>
    </message>
    <message>
        <source>SystemMaintain</source>
        <translation>Обслуживание системы</translation>
    </message>
    <message>
        <source>Factory hardware restored</source>
        <translation>Аппаратные параметры сброшены</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
    <message>
        <source>Reseting...</source>
        <translation>Сброс...</translation>
    </message>
    <message>
        <source>dev contain humanface and licesplate funcode, please confirm</source>
        <translation>У устройства есть коды функций лиц и номеров, подтвердите</translation>
    </message>
    <message>
        <source>dev contain humanface funcode, please confirm</source>
        <translation>У устройства есть код функции распознавания лиц, подтвердите</translation>
    </message>
    <message>
        <source>dev contain licesplate funcode, please confirm</source>
        <translation>У устройства есть код функции распознавания номеров, подтвердите</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Restore the device&apos;s settings (network and accounts kept) and restart it?</source>
        <translation>Сбросить настройки устройства (сеть и учётные записи сохранятся) и перезагрузить его?</translation>
    </message>
    <message>
        <source>Restore every setting of the device to its factory values and restart it?</source>
        <translation>Сбросить все настройки устройства к заводским и перезагрузить его?</translation>
    </message>
    <message>
        <source>Restart the device now?</source>
        <translation>Перезагрузить устройство сейчас?</translation>
    </message>
    <message>
        <source>The factory reset was not confirmed: %1</source>
        <translation>Сброс к заводским настройкам не подтверждён: %1</translation>
    </message>
    <message>
        <source>the device did not answer.</source>
        <translation>устройство не ответило.</translation>
    </message>
    <message>
        <source>the command could not be sent.</source>
        <translation>команду не удалось отправить.</translation>
    </message>
</context>
<context>
    <name>SY_TimeMaintain_Widget</name>
    <message>
        <source>Regular maintenance</source>
        <translation>Плановое обслуживание</translation>
    </message>
    <message>
        <source>Maintenance Date</source>
        <translation>Дата обслуживания</translation>
    </message>
    <message>
        <source>Maintenance Time</source>
        <translation>Время обслуживания</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Please select the maintenance date</source>
        <translation>Выберите дату обслуживания</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>SY_VersionInfor_Widget</name>
    <message>
        <source>Mic</source>
        <translation>Микрофон</translation>
    </message>
    <message>
        <source>Line-In</source>
        <translation>Линейный вход</translation>
    </message>
    <message>
        <source>Normal infraredlight and pwm whitelight</source>
        <translation>Обычная ИК и PWM белая подсветка</translation>
    </message>
    <message>
        <source>Normal infraredlight</source>
        <translation>Обычная ИК-подсветка</translation>
    </message>
    <message>
        <source>PWM white light board</source>
        <translation>Плата PWM белого света</translation>
    </message>
    <message>
        <source>PWM Infrared Light Board</source>
        <translation>Плата PWM ИК-подсветки</translation>
    </message>
    <message>
        <source>PWM infrared and white light board</source>
        <translation>Плата PWM ИК и белого света</translation>
    </message>
    <message>
        <source>No light board</source>
        <translation>Нет платы подсветки</translation>
    </message>
    <message>
        <source>Passive infrared light board</source>
        <translation>Плата пассивной ИК-подсветки</translation>
    </message>
    <message>
        <source>PWM Warm Light Board</source>
        <translation>Плата PWM тёплого света</translation>
    </message>
    <message>
        <source>PWM infrared warm light board</source>
        <translation>Плата PWM ИК и тёплого света</translation>
    </message>
    <message>
        <source>PWM infrared white light board</source>
        <translation>Плата PWM ИК и белого света</translation>
    </message>
    <message>
        <source>NULL</source>
        <translation>NULL</translation>
    </message>
    <message>
        <source>PTZ</source>
        <translation>PTZ</translation>
    </message>
    <message>
        <source>PUSH</source>
        <translation>PUSH</translation>
    </message>
    <message>
        <source>HUMANFORM</source>
        <translation>HUMANFORM</translation>
    </message>
    <message>
        <source>HUMANFACE</source>
        <translation>HUMANFACE</translation>
    </message>
    <message>
        <source>LICENSEPLATE</source>
        <translation>LICENSEPLATE</translation>
    </message>
    <message>
        <source>VEHICLETYPE</source>
        <translation>VEHICLETYPE</translation>
    </message>
    <message>
        <source>VIDEOSUMMAEY</source>
        <translation>VIDEOSUMMAEY</translation>
    </message>
    <message>
        <source>CLOUDVIDEOVIP</source>
        <translation>CLOUDVIDEOVIP</translation>
    </message>
    <message>
        <source>AIPTZ</source>
        <translation>AIPTZ</translation>
    </message>
    <message>
        <source>WARMLIGHT</source>
        <translation>WARMLIGHT</translation>
    </message>
    <message>
        <source>INFRAREDTINYPTZ</source>
        <translation>INFRAREDTINYPTZ</translation>
    </message>
    <message>
        <source>FLICKERTINYPTZ</source>
        <translation>FLICKERTINYPTZ</translation>
    </message>
    <message>
        <source>400MP</source>
        <translation>400MP</translation>
    </message>
    <message>
        <source>KALMORAEDITION</source>
        <translation>KALMORAEDITION</translation>
    </message>
    <message>
        <source>DOUBLELIGHT</source>
        <translation>DOUBLELIGHT</translation>
    </message>
    <message>
        <source>HUMANVEHICLE</source>
        <translation>HUMANVEHICLE</translation>
    </message>
    <message>
        <source>AITINYPTZ</source>
        <translation>AITINYPTZ</translation>
    </message>
    <message>
        <source>KALMORAPRO</source>
        <translation>KALMORAPRO</translation>
    </message>
    <message>
        <source>BIGPTZ</source>
        <translation>BIGPTZ</translation>
    </message>
    <message>
        <source>KALMORALITE</source>
        <translation>KALMORALITE</translation>
    </message>
    <message>
        <source>KALMORAPLUS</source>
        <translation>KALMORAPLUS</translation>
    </message>
    <message>
        <source>CRUISE</source>
        <translation>CRUISE</translation>
    </message>
    <message>
        <source>BIGSPK</source>
        <translation>BIGSPK</translation>
    </message>
    <message>
        <source>garden light code</source>
        <translation>код садового фонаря</translation>
    </message>
    <message>
        <source>model change code</source>
        <translation>код смены модели</translation>
    </message>
    <message>
        <source>6MP model change code</source>
        <translation>код смены модели 6MP</translation>
    </message>
    <message>
        <source>System Info</source>
        <translation>Сведения о системе</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Kernel Version</source>
        <translation>Версия ядра</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>Версия ФС</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Серийный номер</translation>
    </message>
    <message>
        <source>Hardware Info</source>
        <translation>Сведения об оборудовании</translation>
    </message>
    <message>
        <source>Audio configuration</source>
        <translation>Настройка звука</translation>
    </message>
    <message>
        <source>Light board type</source>
        <translation>Тип платы подсветки</translation>
    </message>
    <message>
        <source>Light board brightness</source>
        <translation>Яркость подсветки</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>Сведения о версии</translation>
    </message>
    <message>
        <source>Function code Info</source>
        <translation>Коды функций</translation>
    </message>
    <message>
        <source>Authorized Function code</source>
        <translation>Разрешённые коды функций</translation>
    </message>
    <message>
        <source>Support Function Code</source>
        <translation>Поддерживаемые коды функций</translation>
    </message>
    <message>
        <source>function code</source>
        <translation>код функции</translation>
    </message>
    <message>
        <source>File system version has been copied to clipboard.</source>
        <translation>Версия ФС скопирована в буфер обмена.</translation>
    </message>
    <message>
        <source>Serial number has been copied to clipboard.</source>
        <translation>Серийный номер скопирован в буфер обмена.</translation>
    </message>
</context>
<context>
    <name>SaveWaiting</name>
    <message>
        <source>Saving…</source>
        <translation>Сохранение…</translation>
    </message>
</context>
<context>
    <name>SimpleDeviceTree</name>
    <message>
        <source>Local Device</source>
        <translation>Локальные устройства</translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation>Облачные устройства</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Канал %1</translation>
    </message>
</context>
<context>
    <name>SingleApplication</name>
    <message>
        <source>Application Already Running</source>
        <translation>Приложение уже запущено</translation>
    </message>
    <message>
        <source>The application is already running.</source>
        <translation>Приложение уже запущено.</translation>
    </message>
    <message>
        <source>Do you want to close the existing process and start a new one?</source>
        <translation>Закрыть работающий процесс и запустить новый?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Close Failed</source>
        <translation>Не удалось закрыть</translation>
    </message>
    <message>
        <source>Unable to close the existing process, please close it manually and try again.</source>
        <translation>Не удалось закрыть работающий процесс. Закройте его вручную и повторите попытку.</translation>
    </message>
    <message>
        <source>Startup Failed</source>
        <translation>Ошибка запуска</translation>
    </message>
    <message>
        <source>Unable to start new kalmora, please try again later.
(If multiple attempts still fail, please restart your computer)</source>
        <translation>Не удалось запустить новый kalmora, повторите попытку позже.
(Если несколько попыток не помогли, перезагрузите компьютер)</translation>
    </message>
</context>
<context>
    <name>SnapshotFailure</name>
    <message>
        <source>There is no picture to capture yet.</source>
        <translation>Пока нет изображения для снимка.</translation>
    </message>
    <message>
        <source>The picture folder does not exist.</source>
        <translation>Папка для снимков не существует.</translation>
    </message>
    <message>
        <source>The picture folder cannot be written to.</source>
        <translation>В папку для снимков нельзя записывать.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Диск заполнен.</translation>
    </message>
    <message>
        <source>The picture could not be written.</source>
        <translation>Не удалось записать снимок.</translation>
    </message>
</context>
<context>
    <name>SplitScreenConsoleWidget</name>
    <message>
        <source>SplitScreenConsoleWidget</source>
        <translation>SplitScreenConsoleWidget</translation>
    </message>
</context>
<context>
    <name>StartProblem</name>
    <message>
        <source>The file %1 is not a database of the program. It is left as it is.
Move it away (the program then starts with a new database) or put the database in its place, then choose Retry.</source>
        <translation>Файл %1 не является базой данных программы. Он оставлен как есть.
Переместите его (тогда программа начнёт работу с новой базой данных) или поместите на его место базу данных и нажмите «Повторить».</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened: %2 has other names too (a hard link of another file). It is left as it is.
Put a copy of its own in its place (or remove the other names), then choose Retry.</source>
        <translation>Не удаётся открыть базу данных %1: у %2 есть и другие имена (жёсткая ссылка на другой файл). Он оставлен как есть.
Поместите на его место отдельную копию (или удалите другие имена) и нажмите «Повторить».</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened: %2 is a symbolic link. It is left as it is, and so is what it leads to.
Put the database itself in place of the link (or remove the link), then choose Retry.</source>
        <translation>Не удаётся открыть базу данных %1: %2 — символическая ссылка. Она оставлена как есть, как и то, на что она указывает.
Поместите на место ссылки саму базу данных (или удалите ссылку) и нажмите «Повторить».</translation>
    </message>
    <message>
        <source>The disk that holds the data folder %1 is full (%2 KB free).
Settings, database changes and the log are not saved until some space is freed on it.</source>
        <translation>Диск, на котором находится папка данных %1, заполнен (свободно %2 КБ).
Настройки, изменения базы данных и журнал не сохраняются, пока на диске не освободится место.</translation>
    </message>
    <message>
        <source>Disk Full</source>
        <translation>Диск заполнен</translation>
    </message>
    <message>
        <source>The disk that holds the data folder %1 is full (%2 KB free).
The program starts, but its settings, the database and the log cannot be saved until some space is freed on it: changes made meanwhile may be lost.</source>
        <translation>Диск, на котором находится папка данных %1, заполнен (свободно %2 КБ).
Программа запустится, но её настройки, база данных и журнал не могут быть сохранены, пока на диске не освободится место: изменения, сделанные за это время, могут быть потеряны.</translation>
    </message>
    <message>
        <source>last user name</source>
        <translation>имя последнего пользователя</translation>
    </message>
    <message>
        <source>manual recording folder</source>
        <translation>папка ручной записи</translation>
    </message>
    <message>
        <source>snapshot folder</source>
        <translation>папка снимков</translation>
    </message>
    <message>
        <source>recording folder</source>
        <translation>папка записей</translation>
    </message>
    <message>
        <source>language</source>
        <translation>язык</translation>
    </message>
    <message>
        <source>render mode</source>
        <translation>режим рендеринга</translation>
    </message>
    <message>
        <source>play mode</source>
        <translation>режим воспроизведения</translation>
    </message>
    <message>
        <source>hardware decoding</source>
        <translation>аппаратное декодирование</translation>
    </message>
    <message>
        <source>NVR playback frames</source>
        <translation>кадры воспроизведения NVR</translation>
    </message>
    <message>
        <source>hang-up reminder</source>
        <translation>напоминание о простое</translation>
    </message>
    <message>
        <source>time synchronisation</source>
        <translation>синхронизация времени</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Startup Failed</source>
        <translation>Ошибка запуска</translation>
    </message>
    <message>
        <source>The data folder cannot be created or written: %1.
Set KALMORA_HOME to a folder you can write, or correct the folder&apos;s permissions.</source>
        <translation>Не удаётся создать папку данных или записать в неё: %1.
Укажите в KALMORA_HOME папку, доступную для записи, или исправьте права доступа к папке.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>These folders cannot be created or written:
%1
The program starts, but the snapshots, downloads and recordings it keeps there are not saved until the folders can be used. Choose other folders in the system settings, or correct the folders&apos; permissions.</source>
        <translation>Эти папки нельзя создать или записать:
%1
Программа запускается, но снимки, загрузки и записи, которые она хранит там, не сохраняются, пока папки не станут доступны. Выберите другие папки в системных настройках или исправьте права доступа к папкам.</translation>
    </message>
    <message>
        <source>The lock folder %1 cannot be used: %2.
Without it the program cannot make sure that it runs only once.</source>
        <translation>Папку файлов блокировки %1 нельзя использовать: %2.
Без неё программа не может гарантировать, что запущена только одна её копия.</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be used: %2.
Without it the program cannot make sure that it runs only once.</source>
        <translation>Файл блокировки %1 нельзя использовать: %2.
Без него программа не может гарантировать, что запущена только одна её копия.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>The database %1 is locked by another program.
Close the program that holds it (a backup tool, for example), then choose Retry.</source>
        <translation>База данных %1 заблокирована другой программой.
Закройте программу, которая её удерживает (например, средство резервного копирования), затем нажмите «Повторить».</translation>
    </message>
    <message>
        <source>The database %1 cannot be written: the file or its folder is read-only.
Make it writable, then choose Retry.</source>
        <translation>Запись в базу данных %1 невозможна: файл или его папка доступны только для чтения.
Разрешите запись, затем нажмите «Повторить».</translation>
    </message>
    <message>
        <source>The database %1 is damaged and cannot be read. It is left as it is.
Restore it from a backup and choose Retry, or start with a new database (the damaged file is kept beside it).</source>
        <translation>База данных %1 повреждена, её не удаётся прочитать. Она оставлена как есть.
Восстановите её из резервной копии и нажмите «Повторить» или начните работу с новой базой данных (повреждённый файл останется рядом с ней).</translation>
    </message>
    <message>
        <source>The database %1 was written by a newer version of the program and cannot be read by this one.
Start the newer version, or start with a new database (the file is kept beside it).</source>
        <translation>База данных %1 записана более новой версией программы, и эта версия не может её прочитать.
Запустите более новую версию программы или начните работу с новой базой данных (файл останется рядом с ней).</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened (error %2).</source>
        <translation>Не удаётся открыть базу данных %1 (ошибка %2).</translation>
    </message>
    <message>
        <source>Database Problem</source>
        <translation>Проблема с базой данных</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>New Database</source>
        <translation>Новая база данных</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Settings Repaired</source>
        <translation>Настройки восстановлены</translation>
    </message>
    <message>
        <source>Some stored settings were damaged and have been put back to their defaults: %1.
All other settings are kept.</source>
        <translation>Некоторые сохранённые настройки были повреждены и сброшены к значениям по умолчанию: %1.
Все остальные настройки сохранены.</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>это символическая ссылка</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>это не папка</translation>
    </message>
    <message>
        <source>other users have access to it</source>
        <translation>доступ к ней есть у других пользователей</translation>
    </message>
    <message>
        <source>it is not an absolute path</source>
        <translation>это не абсолютный путь</translation>
    </message>
    <message>
        <source>it cannot be written</source>
        <translation>запись невозможна</translation>
    </message>
    <message>
        <source>it belongs to another user (uid %1)</source>
        <translation>владелец — другой пользователь (uid %1)</translation>
    </message>
    <message>
        <source>a part of the path is a file, not a folder</source>
        <translation>часть пути — файл, а не папка</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>доступ запрещён</translation>
    </message>
    <message>
        <source>the operation is not permitted</source>
        <translation>операция не разрешена</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>файловая система доступна только для чтения</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>диск заполнен</translation>
    </message>
    <message>
        <source>a part of the path does not exist</source>
        <translation>часть пути не существует</translation>
    </message>
    <message>
        <source>a file of that name is in the way</source>
        <translation>мешает файл с таким же именем</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>it is a symbolic link, or the path holds too many of them</source>
        <translation>это символическая ссылка, или в пути слишком много символических ссылок</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>это не файл</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened: the disk that holds it is full.
Free some space on it, then choose Retry.</source>
        <translation>Не удаётся открыть базу данных %1: диск, на котором она находится, заполнен.
Освободите на нём место и выберите «Повторить».</translation>
    </message>
    <message>
        <source>The database %1 cannot be read or written: the system refused it (a disk error, or a limit on the size of files).
Check the disk that holds it, then choose Retry.</source>
        <translation>Базу данных %1 нельзя прочитать или записать: система отказала (ошибка диска или ограничение размера файлов).
Проверьте диск, на котором она находится, и выберите «Повторить».</translation>
    </message>
    <message>
        <source>Settings File Problem</source>
        <translation>Проблема с файлом настроек</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be used: %2.
The program starts with the defaults of the settings it holds, and changes to them are not saved until the file can be used.</source>
        <translation>Файл настроек %1 нельзя использовать: %2.
Программа запускается со значениями по умолчанию для хранящихся в нём настроек, и их изменения не сохраняются, пока файл нельзя использовать.</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged: some of its lines cannot be read.
The settings that can be read are kept. A copy of the damaged file is kept as %2.</source>
        <translation>Файл настроек %1 повреждён: некоторые его строки не читаются.
Настройки, которые удалось прочитать, сохранены. Копия повреждённого файла сохранена как %2.</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged: some of its lines cannot be read.
The settings that can be read are kept. No copy of the damaged file could be kept: %2.</source>
        <translation>Файл настроек %1 повреждён: некоторые его строки не читаются.
Настройки, которые удалось прочитать, сохранены. Копию повреждённого файла сохранить не удалось: %2.</translation>
    </message>
    <message>
        <source>Folder Problem</source>
        <translation>Проблема с папкой</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created or written: %2.
The program starts, but the snapshots, downloads and recordings it keeps there are not saved until the folder can be used. Choose another folder in the system settings, or correct the folder&apos;s permissions.</source>
        <translation>Папку %1 нельзя создать или записать: %2.
Программа запускается, но снимки, загрузки и записи, которые она хранит там, не сохраняются, пока папка не станет доступна. Выберите другую папку в системных настройках или исправьте права доступа к папке.</translation>
    </message>
</context>
<context>
    <name>TActionWidget</name>
    <message>
        <source>TActionWidget</source>
        <translation>TActionWidget</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>ToolPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Изображение</translation>
    </message>
    <message>
        <source>Control panel</source>
        <translation>Панель управления</translation>
    </message>
</context>
<context>
    <name>UniversalListSelectorDialog</name>
    <message>
        <source>Strategy Choice</source>
        <translation>Выбор стратегии</translation>
    </message>
    <message>
        <source>Please select a strategy:</source>
        <translation>Выберите стратегию:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>UnreadRowsNotice</name>
    <message>
        <source>Some stored entries could not be read. They are not shown and are kept as they are until you delete or replace them.</source>
        <translation>Некоторые сохранённые записи не удалось прочитать. Они не показываются и хранятся как есть, пока вы их не удалите или не замените.</translation>
    </message>
    <message>
        <source>Devices: %1</source>
        <translation>Устройства: %1</translation>
    </message>
    <message>
        <source>Recording strategies: %1</source>
        <translation>Стратегии записи: %1</translation>
    </message>
</context>
<context>
    <name>UpdateContentWt</name>
    <message>
        <source>UpdateContentWt</source>
        <translation>UpdateContentWt</translation>
    </message>
    <message>
        <source>Update content:</source>
        <translation>Что нового:</translation>
    </message>
</context>
<context>
    <name>UpgradeDlg</name>
    <message>
        <source>UpgradeDlg</source>
        <translation>UpgradeDlg</translation>
    </message>
    <message>
        <source>New version found</source>
        <translation>Найдена новая версия</translation>
    </message>
    <message>
        <source>&lt;u&gt;Ignore this version and do not remind again&lt;/u&gt;</source>
        <translation>&lt;u&gt;Пропустить эту версию и не напоминать&lt;/u&gt;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Upgrade now</source>
        <translation>Обновить сейчас</translation>
    </message>
    <message>
        <source>version:</source>
        <translation>версия:</translation>
    </message>
</context>
<context>
    <name>UpgradeFiles</name>
    <message>
        <source>the file is missing</source>
        <translation>файл отсутствует</translation>
    </message>
    <message>
        <source>it is a Windows installer</source>
        <translation>это установщик Windows</translation>
    </message>
    <message>
        <source>starting downloaded installers is turned off</source>
        <translation>запуск скачанных установщиков отключён</translation>
    </message>
    <message>
        <source>the file is not executable</source>
        <translation>файл не является исполняемым</translation>
    </message>
</context>
<context>
    <name>VideoForm</name>
    <message>
        <source>the stream could not be recorded (error %1)</source>
        <translation>не удалось записать поток (ошибка %1)</translation>
    </message>
    <message>
        <source>Synchronizing system time...</source>
        <translation>Синхронизация времени...</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>Не удалось синхронизировать время</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>Время синхронизировано</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>Устройство не ответило вовремя</translation>
    </message>
    <message>
        <source>The device refused the time (error %1).</source>
        <translation>Устройство отклонило время (ошибка %1).</translation>
    </message>
    <message>
        <source>Recording of %1 ended without a file: no picture to record came from the device.</source>
        <translation>Запись %1 завершилась без файла: с устройства не пришло изображение для записи.</translation>
    </message>
    <message>
        <source>Too many requests are waiting for the cloud; this one was not sent.</source>
        <translation>Слишком много запросов ожидает отправки в облако; этот запрос не отправлен.</translation>
    </message>
    <message>
        <source>The device has not answered the last intercom request yet; please try again in a moment.</source>
        <translation>Устройство ещё не ответило на последний запрос переговоров; повторите попытку чуть позже.</translation>
    </message>
    <message>
        <source>the device refused to open the stream; it is asked again</source>
        <translation>устройство отказалось открыть поток; запрос повторяется</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The device does not support audio!</source>
        <translation>Устройство не поддерживает звук!</translation>
    </message>
    <message>
        <source>No sound output device: the sound cannot be played.</source>
        <translation>Нет устройства вывода звука: звук не может быть воспроизведён.</translation>
    </message>
    <message>
        <source>No intercom permission</source>
        <translation>Нет права на переговоры</translation>
    </message>
    <message>
        <source>The device does not support intercom!</source>
        <translation>Устройство не поддерживает переговоры!</translation>
    </message>
    <message>
        <source>Enable talkback failure!</source>
        <translation>Не удалось включить переговоры!</translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation>Не удалось выключить переговоры!</translation>
    </message>
    <message>
        <source>Failed to open the talkback!</source>
        <translation>Не удалось включить переговоры!</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>Не удалось создать папку</translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation>Запись слишком короткая. Остановите её через 10 секунд</translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation>Не удалось разбудить устройство</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>it could not be started again after the device came back</source>
        <translation>не удалось возобновить её после возвращения устройства</translation>
    </message>
    <message>
        <source>Recording interrupted: the device is offline. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>Запись прервана: устройство не в сети. Записанный файл сохранён; запись продолжится в новом файле, когда устройство вернётся.</translation>
    </message>
    <message>
        <source>Recording interrupted: the connection to the device was lost. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>Запись прервана: соединение с устройством потеряно. Записанный файл сохранён; запись продолжится в новом файле, когда устройство вернётся.</translation>
    </message>
    <message>
        <source>Recording interrupted: no picture comes from the device. The file so far is saved; recording goes on in a new file when pictures come back.</source>
        <translation>Запись прервана: от устройства не приходит изображение. Записанный файл сохранён; запись продолжится в новом файле, когда изображение вернётся.</translation>
    </message>
</context>
<context>
    <name>VideoFormConsole</name>
    <message>
        <source>Drive away</source>
        <translation>Отпугнуть</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Intercom</source>
        <translation>Переговоры</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>звук</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>VideoForm_D3D</name>
    <message>
        <source>the stream could not be recorded (error %1)</source>
        <translation>не удалось записать поток (ошибка %1)</translation>
    </message>
    <message>
        <source>Synchronizing system time...</source>
        <translation>Синхронизация времени...</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>Не удалось синхронизировать время</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>Время синхронизировано</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>Устройство не ответило вовремя</translation>
    </message>
    <message>
        <source>The device refused the time (error %1).</source>
        <translation>Устройство отклонило время (ошибка %1).</translation>
    </message>
    <message>
        <source>Recording of %1 ended without a file: no picture to record came from the device.</source>
        <translation>Запись %1 завершилась без файла: с устройства не пришло изображение для записи.</translation>
    </message>
    <message>
        <source>Too many requests are waiting for the cloud; this one was not sent.</source>
        <translation>Слишком много запросов ожидает отправки в облако; этот запрос не отправлен.</translation>
    </message>
    <message>
        <source>The device has not answered the last intercom request yet; please try again in a moment.</source>
        <translation>Устройство ещё не ответило на последний запрос переговоров; повторите попытку чуть позже.</translation>
    </message>
    <message>
        <source>the device refused to open the stream; it is asked again</source>
        <translation>устройство отказалось открыть поток; запрос повторяется</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The device does not support audio!</source>
        <translation>Устройство не поддерживает звук!</translation>
    </message>
    <message>
        <source>No sound output device: the sound cannot be played.</source>
        <translation>Нет устройства вывода звука: звук не может быть воспроизведён.</translation>
    </message>
    <message>
        <source>No intercom permission</source>
        <translation>Нет права на переговоры</translation>
    </message>
    <message>
        <source>The device does not support intercom!</source>
        <translation>Устройство не поддерживает переговоры!</translation>
    </message>
    <message>
        <source>Enable talkback failure!</source>
        <translation>Не удалось включить переговоры!</translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation>Не удалось выключить переговоры!</translation>
    </message>
    <message>
        <source>Failed to open the talkback!</source>
        <translation>Не удалось включить переговоры!</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>Не удалось создать папку</translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation>Запись слишком короткая. Остановите её через 10 секунд</translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation>Не удалось разбудить устройство</translation>
    </message>
    <message>
        <source>it could not be started again after the device came back</source>
        <translation>не удалось возобновить её после возвращения устройства</translation>
    </message>
    <message>
        <source>Recording interrupted: the device is offline. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>Запись прервана: устройство не в сети. Записанный файл сохранён; запись продолжится в новом файле, когда устройство вернётся.</translation>
    </message>
    <message>
        <source>Recording interrupted: the connection to the device was lost. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>Запись прервана: соединение с устройством потеряно. Записанный файл сохранён; запись продолжится в новом файле, когда устройство вернётся.</translation>
    </message>
    <message>
        <source>Recording interrupted: no picture comes from the device. The file so far is saved; recording goes on in a new file when pictures come back.</source>
        <translation>Запись прервана: от устройства не приходит изображение. Записанный файл сохранён; запись продолжится в новом файле, когда изображение вернётся.</translation>
    </message>
</context>
<context>
    <name>VideoRecordStatus</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>00:00</source>
        <translation>00:00</translation>
    </message>
</context>
<context>
    <name>ViewHelpDlg</name>
    <message>
        <source>1. Mobile phone number registration (enter mobile phone number);</source>
        <translation>1. Регистрация по номеру телефона (введите номер телефона);</translation>
    </message>
    <message>
        <source>2. Email registration (enter email);</source>
        <translation>2. Регистрация по эл. почте (введите адрес почты);</translation>
    </message>
    <message>
        <source>3. WeChat registration (enter the user name, log in to Kalmora APP through WeChat and click [My] to view the user name, enter the account management to set the password);</source>
        <translation>3. Регистрация через WeChat (введите имя пользователя: войдите в Kalmora APP через WeChat, нажмите [Я], чтобы увидеть имя, и задайте пароль в управлении аккаунтом);</translation>
    </message>
    <message>
        <source>ViewHelpDlg</source>
        <translation>ViewHelpDlg</translation>
    </message>
    <message>
        <source>Account registered through Kalmora APP:</source>
        <translation>Аккаунт, зарегистрированный в Kalmora APP:</translation>
    </message>
    <message>
        <source>Cloud platform registration account</source>
        <translation>Аккаунт облачной платформы</translation>
    </message>
</context>
<context>
    <name>WatchPresetDlg</name>
    <message>
        <source>The camera did not report its watch position.</source>
        <translation>Камера не сообщила свою позицию ожидания.</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Задать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Получить</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Вызвать</translation>
    </message>
    <message>
        <source>preset set</source>
        <translation>задать предустановку</translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation>Предустановка</translation>
    </message>
    <message>
        <source>watch postion</source>
        <translation>позиция ожидания</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>please select a preset point</source>
        <translation>выберите предустановку</translation>
    </message>
</context>
<context>
    <name>WebSocketClient</name>
    <message>
        <source>websocket disconnected,modify failed</source>
        <translation>websocket отключён, изменение не удалось</translation>
    </message>
    <message>
        <source>no answer in time,modify failed</source>
        <translation>нет ответа вовремя, изменение не удалось</translation>
    </message>
    <message>
        <source>websocket invalid,modify failed</source>
        <translation>websocket недействителен, изменение не удалось</translation>
    </message>
    <message>
        <source>unknown error(%1),modify failed</source>
        <translation>неизвестная ошибка(%1), изменение не удалось</translation>
    </message>
</context>
<context>
    <name>ZEL_Wait_Widge</name>
    <message>
        <source>Get System Config Information...</source>
        <translation>Получение настроек системы...</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
</context>
<context>
    <name>ptzui</name>
    <message>
        <source>Tips</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>The device has been removed.</source>
        <translation>Устройство удалено.</translation>
    </message>
    <message>
        <source>The camera&apos;s answer could not be read; the change is not confirmed.</source>
        <translation>Ответ камеры не удалось прочитать; изменение не подтверждено.</translation>
    </message>
    <message>
        <source>The camera did not send its settings back; the change is not confirmed.</source>
        <translation>Камера не прислала свои настройки обратно; изменение не подтверждено.</translation>
    </message>
    <message>
        <source>The camera did not answer; the change is not confirmed.</source>
        <translation>Камера не ответила; изменение не подтверждено.</translation>
    </message>
    <message>
        <source>The command could not be sent to the camera.</source>
        <translation>Не удалось отправить команду камере.</translation>
    </message>
    <message>
        <source>Please wait for the camera&apos;s answer.</source>
        <translation>Дождитесь ответа камеры.</translation>
    </message>
</context>
<context>
    <name>recordAddDevicesDlg</name>
    <message>
        <source>Add Record Device</source>
        <translation>Добавить устройства записи</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Hold down the CTRL key to select more, press CTRL+A to select all.</source>
        <translation>Удерживайте CTRL для выбора нескольких, CTRL+A — выбрать все.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Only 20 devices are allowed to be added to a single strategy</source>
        <translation>В одну стратегию можно добавить не более 20 устройств</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>The other strategy have been added!</source>
        <translation>Уже добавлено в другую стратегию!</translation>
    </message>
    <message>
        <source>: the device ID is too long to record</source>
        <translation>: ID устройства слишком длинный для записи</translation>
    </message>
    <message>
        <source>Add Patrol Device</source>
        <translation>Добавить устройства обхода</translation>
    </message>
</context>
<context>
    <name>recordAdvanceConfigDlg</name>
    <message>
        <source>%1: the path is too long to be a video save path</source>
        <translation>%1: путь слишком длинный для пути сохранения видео</translation>
    </message>
    <message>
        <source>This folder is not one of the drives offered now. The strategy records into it while it is ticked.</source>
        <translation>Эта папка не входит в предлагаемые сейчас диски. Пока она отмечена, стратегия записывает в неё.</translation>
    </message>
    <message>
        <source>Not among the drives offered now; the strategy records into a ticked one:</source>
        <translation>Нет среди предлагаемых сейчас дисков; стратегия записывает в отмеченную:</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Доп. поток</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>Advanced Configuration</source>
        <translation>Расширенная настройка</translation>
    </message>
    <message>
        <source>Save Policy</source>
        <translation>Политика сохранения</translation>
    </message>
    <message>
        <source>Delete the old video when it&apos;s full</source>
        <translation>При заполнении удалять старое</translation>
    </message>
    <message>
        <source>Stop the video when it&apos;s full</source>
        <translation>При заполнении остановить</translation>
    </message>
    <message>
        <source> File config</source>
        <translation> Настройка файлов</translation>
    </message>
    <message>
        <source>Single File time</source>
        <translation>Длина одного файла</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>Stream type</source>
        <translation>Тип потока</translation>
    </message>
    <message>
        <source>Record Audio</source>
        <translation>Записывать звук</translation>
    </message>
    <message>
        <source>Save path</source>
        <translation>Путь сохранения</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>Подсказка</translation>
    </message>
    <message>
        <source>Please add at least one video save path</source>
        <translation>Добавьте хотя бы один путь сохранения видео</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>st::AlarmSnapForm</name>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Предзапись(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Секунд</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>Отправить на FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>Отправить на почту</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Настройки записи ещё не прочитаны с устройства</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
<context>
    <name>st::AlarmVideoForm</name>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Формат видео</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Тип медиа</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Предзапись(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Секунд</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>Время записи(10-600)</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>Отправить на FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>Отправить на почту</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Настройки записи ещё не прочитаны с устройства</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Ошибка настройки</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Настройка выполнена</translation>
    </message>
</context>
</TS>
