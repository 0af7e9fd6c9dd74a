<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PlaceholderWindow</name>
    <message>
        <source>%1 is running.</source>
        <translation>%1 正在运行。</translation>
    </message>
    <message>
        <source>Data folder: %1</source>
        <translation>数据文件夹：%1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
</context>
<context>
    <name>SingleApplication</name>
    <message>
        <source>Application Already Running</source>
        <translation>应用程序已在运行</translation>
    </message>
    <message>
        <source>The application is already running.</source>
        <translation>应用程序已经在运行。</translation>
    </message>
    <message>
        <source>Do you want to close the existing process and start a new one?</source>
        <translation>是否关闭现有进程并启动新进程？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Close Failed</source>
        <translation>关闭失败</translation>
    </message>
    <message>
        <source>Unable to close the existing process, please close it manually and try again.</source>
        <translation>无法关闭现有进程，请手动关闭后重试。</translation>
    </message>
    <message>
        <source>Startup Failed</source>
        <translation>启动失败</translation>
    </message>
    <message>
        <source>Unable to start new kalmora, please try again later.
(If multiple attempts still fail, please restart your computer)</source>
        <translation>无法启动新的 kalmora，请稍后重试。
（如果多次尝试仍然失败，请重新启动计算机）</translation>
    </message>
</context>
</TS>
