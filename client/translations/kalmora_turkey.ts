<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>PlaceholderWindow</name>
    <message>
        <source>%1 is running.</source>
        <translation>%1 çalışıyor.</translation>
    </message>
    <message>
        <source>Data folder: %1</source>
        <translation>Veri klasörü: %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
</context>
<context>
    <name>SingleApplication</name>
    <message>
        <source>Application Already Running</source>
        <translation>Uygulama Zaten Çalışıyor</translation>
    </message>
    <message>
        <source>The application is already running.</source>
        <translation>Uygulama zaten çalışıyor.</translation>
    </message>
    <message>
        <source>Do you want to close the existing process and start a new one?</source>
        <translation>Mevcut işlemi kapatıp yenisini başlatmak istiyor musunuz?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Close Failed</source>
        <translation>Kapatma Başarısız</translation>
    </message>
    <message>
        <source>Unable to close the existing process, please close it manually and try again.</source>
        <translation>Mevcut işlem kapatılamadı, lütfen elle kapatıp yeniden deneyin.</translation>
    </message>
    <message>
        <source>Startup Failed</source>
        <translation>Başlatma Başarısız</translation>
    </message>
    <message>
        <source>Unable to start new kalmora, please try again later.
(If multiple attempts still fail, please restart your computer)</source>
        <translation>Yeni kalmora başlatılamadı, lütfen daha sonra yeniden deneyin.
(Birkaç denemeden sonra hâlâ başarısız olursa bilgisayarınızı yeniden başlatın)</translation>
    </message>
</context>
</TS>
