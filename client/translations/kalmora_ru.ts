<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>PlaceholderWindow</name>
    <message>
        <source>%1 is running.</source>
        <translation>%1 запущен.</translation>
    </message>
    <message>
        <source>Data folder: %1</source>
        <translation>Папка данных: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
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
</TS>
