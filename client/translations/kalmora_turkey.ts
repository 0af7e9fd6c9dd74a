<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>AL_AnalysisPage</name>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>AL_FaceRec_Widget</name>
    <message>
        <source>Face recognition</source>
        <translation>Yüz tanıma</translation>
    </message>
</context>
<context>
    <name>AL_HighParabola_Widget</name>
    <message>
        <source>High altitude parabola</source>
        <translation>Yüksekten atılan cisim</translation>
    </message>
</context>
<context>
    <name>AL_HumanDetRegionCross_Widget</name>
    <message>
        <source>The detection rules were saved; the alarm settings were not.</source>
        <translation>Algılama kuralları kaydedildi; alarm ayarları kaydedilmedi.</translation>
    </message>
    <message>
        <source>The detection rules were saved; the alarm settings went unanswered and may or may not be in force.</source>
        <translation>Algılama kuralları kaydedildi; alarm ayarları yanıtsız kaldı ve geçerli olabilir de olmayabilir de.</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>Humanoid detection</source>
        <translation>İnsan algılama</translation>
    </message>
</context>
<context>
    <name>AL_HumanDetection_Widget</name>
    <message>
        <source>Humanoid detection</source>
        <translation>İnsan algılama</translation>
    </message>
</context>
<context>
    <name>AL_HumanoidAlarm_Widget</name>
    <message>
        <source>Humanoid detection</source>
        <translation>İnsan algılama</translation>
    </message>
</context>
<context>
    <name>AL_IOInput_Widget</name>
    <message>
        <source>IO Input Alarm</source>
        <translation>IO giriş alarmı</translation>
    </message>
    <message>
        <source>Input Alarm</source>
        <translation>Giriş alarmı</translation>
    </message>
    <message>
        <source>Alarm Input Port</source>
        <translation>Alarm giriş portu</translation>
    </message>
    <message>
        <source>Trigger Type</source>
        <translation>Tetik türü</translation>
    </message>
    <message>
        <source>Alarm Input Time</source>
        <translation>Alarm giriş zamanı</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Dönem</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Başlangıç</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Bitiş</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Tarih</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Başlangıç zamanı</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Bitiş zamanı</translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation>Alarm çıkışı</translation>
    </message>
    <message>
        <source>Alarm Output Port</source>
        <translation>Alarm çıkış portu</translation>
    </message>
    <message>
        <source>Alarm Output Type</source>
        <translation>Alarm çıkış türü</translation>
    </message>
    <message>
        <source>Alarm Duration(0-60)</source>
        <translation>Alarm süresi(0-60)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Saniye</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Pazar</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Pazartesi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Salı</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Çarşamba</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Perşembe</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Cuma</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Cumartesi</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>Her gün</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Time entry must not exceed 24</source>
        <translation>En fazla 24 zaman dilimi girilebilir</translation>
    </message>
    <message>
        <source>Add failure, please confirm whether the time conflicts!</source>
        <translation>Eklenemedi, lütfen zaman çakışmasını kontrol edin!</translation>
    </message>
    <message>
        <source>Please select a period of time</source>
        <translation>Lütfen bir zaman dilimi seçin</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>AL_ItemWidgetFactory</name>
    <message>
        <source>Region</source>
        <translation>Bölge</translation>
    </message>
    <message>
        <source>CrossBroundary</source>
        <translation>Sınır geçişi</translation>
    </message>
    <message>
        <source>Face recognition</source>
        <translation>Yüz tanıma</translation>
    </message>
    <message>
        <source>License Plate Recognition</source>
        <translation>Plaka tanıma</translation>
    </message>
    <message>
        <source>Human</source>
        <translation>İnsan</translation>
    </message>
    <message>
        <source>humanoid alarm</source>
        <translation>insan alarmı</translation>
    </message>
    <message>
        <source>High altitude parabola</source>
        <translation>Yüksekten atılan cisim</translation>
    </message>
    <message>
        <source>Forbidden</source>
        <translation>Devre dışı</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>All day arming</source>
        <translation>Tüm gün kurulu</translation>
    </message>
    <message>
        <source>Night arming</source>
        <translation>Gece kurulu</translation>
    </message>
    <message>
        <source>Custom arming</source>
        <translation>Özel kurulum</translation>
    </message>
    <message>
        <source>Detection mode</source>
        <translation>Algılama modu</translation>
    </message>
    <message>
        <source>Real-time mode</source>
        <translation>Gerçek zamanlı mod</translation>
    </message>
    <message>
        <source>Coil mode</source>
        <translation>Bobin modu</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Yön</translation>
    </message>
    <message>
        <source>Bothway</source>
        <translation>Çift yönlü</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Giriş</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <source>One way</source>
        <translation>Tek yönlü</translation>
    </message>
    <message>
        <source>AlarmTime</source>
        <translation>Alarm zamanı</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>LightAlarm</source>
        <translation>Işıklı alarm</translation>
    </message>
    <message>
        <source>AudioAlarm</source>
        <translation>Sesli alarm</translation>
    </message>
    <message>
        <source>AlarmDuration</source>
        <translation>Alarm süresi</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 sn</translation>
    </message>
    <message>
        <source>Light Alarm Duration</source>
        <translation>Işıklı alarm süresi</translation>
    </message>
    <message>
        <source>LightAlarmArmingMode</source>
        <translation>Işıklı alarm kurulum modu</translation>
    </message>
    <message>
        <source>AudioAlarmTimes</source>
        <translation>Sesli alarm sayısı</translation>
    </message>
    <message>
        <source>AudioAlarmArmingMode</source>
        <translation>Sesli alarm kurulum modu</translation>
    </message>
    <message>
        <source>AlarmPushArmingMode</source>
        <translation>Alarm bildirimi kurulum modu</translation>
    </message>
    <message>
        <source>Strong light suppression</source>
        <translation>Güçlü ışık bastırma</translation>
    </message>
    <message>
        <source>RedBlueLightAlarmArmingMode</source>
        <translation>Kırmızı-mavi ışık kurulum modu</translation>
    </message>
    <message>
        <source>TrackAlarmArmingMode</source>
        <translation>Takip alarmı kurulum modu</translation>
    </message>
    <message>
        <source>humanoid track</source>
        <translation>insan takibi</translation>
    </message>
    <message>
        <source>humanoid trace</source>
        <translation>insan izi</translation>
    </message>
    <message>
        <source>red and blue lights alarm</source>
        <translation>kırmızı-mavi ışık alarmı</translation>
    </message>
    <message>
        <source>alarm push</source>
        <translation>alarm bildirimi</translation>
    </message>
    <message>
        <source>forbidden</source>
        <translation>devre dışı</translation>
    </message>
    <message>
        <source>enable</source>
        <translation>etkin</translation>
    </message>
    <message>
        <source>ShowTrackLine</source>
        <translation>Takip çizgisini göster</translation>
    </message>
    <message>
        <source>ShowIdentifyBox</source>
        <translation>Tanıma kutusunu göster</translation>
    </message>
    <message>
        <source>ShowWarningLine</source>
        <translation>Uyarı çizgisini göster</translation>
    </message>
    <message>
        <source>humanoid center</source>
        <translation>insanı ortala</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Hassasiyet</translation>
    </message>
    <message>
        <source>low</source>
        <translation>düşük</translation>
    </message>
    <message>
        <source>standard-</source>
        <translation>standart-</translation>
    </message>
    <message>
        <source>standard</source>
        <translation>standart</translation>
    </message>
    <message>
        <source>standard+</source>
        <translation>standart+</translation>
    </message>
    <message>
        <source>high</source>
        <translation>yüksek</translation>
    </message>
    <message>
        <source>Time slot</source>
        <translation>Zaman dilimi</translation>
    </message>
    <message>
        <source>Face recognition period</source>
        <translation>Yüz tanıma dönemi</translation>
    </message>
    <message>
        <source>License plate recognition period</source>
        <translation>Plaka tanıma dönemi</translation>
    </message>
    <message>
        <source>Light alarm period</source>
        <translation>Işıklı alarm dönemi</translation>
    </message>
    <message>
        <source>Audible alarm period</source>
        <translation>Sesli alarm dönemi</translation>
    </message>
    <message>
        <source>Alarm push peroid</source>
        <translation>Alarm bildirimi dönemi</translation>
    </message>
    <message>
        <source>IO alarm period</source>
        <translation>IO alarm dönemi</translation>
    </message>
    <message>
        <source>Track alram period</source>
        <translation>Takip alarmı dönemi</translation>
    </message>
    <message>
        <source>DrawLine Region</source>
        <translation>Çizgi çizim alanı</translation>
    </message>
    <message>
        <source>ReDrawLine</source>
        <translation>Yeniden çiz</translation>
    </message>
    <message>
        <source>After clicking &quot;ReDrawLine&quot;, Click the start and end 
of the boundary in the line drawing area</source>
        <translation>&quot;Yeniden çiz&quot;e tıkladıktan sonra çizim alanında
sınırın başlangıç ve bitişine tıklayın</translation>
    </message>
    <message>
        <source>After clicking &quot;ReDrawLine&quot;, click the four 
corners of the target area in the line drawing area</source>
        <translation>&quot;Yeniden çiz&quot;e tıkladıktan sonra çizim alanında
hedef alanın dört köşesine tıklayın</translation>
    </message>
</context>
<context>
    <name>AL_LicensePlate_Widget</name>
    <message>
        <source>License Plate Recognition</source>
        <translation>Plaka tanıma</translation>
    </message>
</context>
<context>
    <name>AL_MoveDetect_Widget</name>
    <message>
        <source>Motion Alarm</source>
        <translation>Hareket alarmı</translation>
    </message>
    <message>
        <source>Sensitivity(1-100)</source>
        <translation>Hassasiyet(1-100)</translation>
    </message>
    <message>
        <source>Alarm Threshold(1-100)</source>
        <translation>Alarm eşiği(1-100)</translation>
    </message>
    <message>
        <source>Block Count</source>
        <translation>Blok sayısı</translation>
    </message>
    <message>
        <source>Enable Night Time</source>
        <translation>Gece zamanını etkinleştir</translation>
    </message>
    <message>
        <source>Night Start Time</source>
        <translation>Gece başlangıç zamanı</translation>
    </message>
    <message>
        <source>Night End Time</source>
        <translation>Gece bitiş zamanı</translation>
    </message>
    <message>
        <source>Night Sensitivity(1-100) </source>
        <translation>Gece hassasiyeti(1-100) </translation>
    </message>
    <message>
        <source>Night Alarm Threshold(1-100)</source>
        <translation>Gece alarm eşiği(1-100)</translation>
    </message>
    <message>
        <source>Motion Detection Alarm Schedule</source>
        <translation>Hareket algılama alarm takvimi</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Dönem</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Başlangıç</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Bitiş</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Tarih</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Başlangıç zamanı</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Bitiş zamanı</translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation>Alarm çıkışı</translation>
    </message>
    <message>
        <source>Alarm Output Port</source>
        <translation>Alarm çıkış portu</translation>
    </message>
    <message>
        <source>Alarm Output Type</source>
        <translation>Alarm çıkış türü</translation>
    </message>
    <message>
        <source>Alarm Duration(0-60)</source>
        <translation>Alarm süresi(0-60)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Add failed, please confirm if the time conflicts!</source>
        <translation>Eklenemedi, lütfen zaman çakışmasını kontrol edin!</translation>
    </message>
    <message>
        <source>No more than 24 time slots!</source>
        <translation>En fazla 24 zaman dilimi!</translation>
    </message>
    <message>
        <source>please input ouput duration value!</source>
        <translation>lütfen çıkış süresini girin!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>Time spans of the camera not listed, as they overlap another span or do not end after they start: %1. Save leaves them out.</source>
        <translation>Kameranın listelenmeyen zaman aralıkları (başka bir aralıkla çakışıyor ya da başladıktan sonra bitmiyor): %1. Kaydet bunları dışarıda bırakır.</translation>
    </message>
</context>
<context>
    <name>AL_VehicleDetRegionCoss_Widget</name>
    <message>
        <source>Vehicle detection</source>
        <translation>Araç algılama</translation>
    </message>
</context>
<context>
    <name>AN_TwoPanelPage</name>
    <message>
        <source>Region</source>
        <translation>Bölge</translation>
    </message>
    <message>
        <source>CrossBoundary</source>
        <translation>Sınır geçişi</translation>
    </message>
</context>
<context>
    <name>AboutWidget</name>
    <message>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <source>current Version:</source>
        <translation>geçerli sürüm:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Zaman:</translation>
    </message>
    <message>
        <source>64bit</source>
        <translation>64 bit</translation>
    </message>
    <message>
        <source>32bit</source>
        <translation>32 bit</translation>
    </message>
    <message>
        <source>Version Detection</source>
        <translation>Sürüm kontrolü</translation>
    </message>
    <message>
        <source>Download and install a new version</source>
        <translation>Yeni sürümü indir ve kur</translation>
    </message>
    <message>
        <source>new version:%1</source>
        <translation>yeni sürüm:%1</translation>
    </message>
    <message>
        <source>(It is already the latest version)</source>
        <translation>(Zaten en son sürüm)</translation>
    </message>
    <message>
        <source>unknown error(%1)</source>
        <translation>bilinmeyen hata(%1)</translation>
    </message>
    <message>
        <source>You chose to ignore this version; it can still be downloaded</source>
        <translation>Bu sürümü yok saymayı seçtiniz; yine de indirilebilir</translation>
    </message>
    <message>
        <source>version:%1</source>
        <translation>sürüm:%1</translation>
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
        <translation>Belirli cihaz oturum ayarları</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP adresi</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protokol</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>main stream path</source>
        <translation>ana akış yolu</translation>
    </message>
    <message>
        <source>sub stream port</source>
        <translation>alt akış portu</translation>
    </message>
    <message>
        <source>sub stream path</source>
        <translation>alt akış yolu</translation>
    </message>
    <message>
        <source>set IP address</source>
        <translation>IP adresini girin</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>main stream port</source>
        <translation>ana akış portu</translation>
    </message>
    <message>
        <source>device Address</source>
        <translation>cihaz adresi</translation>
    </message>
    <message>
        <source>set IP address or domain name</source>
        <translation>IP adresi veya alan adı girin</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP adresi boş olamaz</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>Kullanıcı adı boş olamaz</translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation>Şifre boş olamaz</translation>
    </message>
    <message>
        <source>The port cannot be empty</source>
        <translation>Port boş olamaz</translation>
    </message>
    <message>
        <source>The main stream path cannot be empty</source>
        <translation>Ana akış yolu boş olamaz</translation>
    </message>
    <message>
        <source>The sub stream config of rtsp should be all empty or all not empty</source>
        <translation>RTSP alt akış ayarları ya tamamen boş ya da tamamen dolu olmalı</translation>
    </message>
    <message>
        <source>IP address is not legal</source>
        <translation>IP adresi geçersiz</translation>
    </message>
    <message>
        <source>The device has already existed</source>
        <translation>Cihaz zaten mevcut</translation>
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
        <translation>Cihaz ekle</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Cihaz adı</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Video Port</source>
        <translation>Video portu</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>Cihaz türü</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protokol</translation>
    </message>
    <message>
        <source>Channel Type</source>
        <translation>Kanal türü</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Grup</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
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
        <translation>Tek kanal</translation>
    </message>
    <message>
        <source>Dual channel</source>
        <translation>Çift kanal</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>The Device information is incomplete, please confirm</source>
        <translation>Cihaz bilgileri eksik, lütfen kontrol edin</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Geçersiz giriş</translation>
    </message>
    <message>
        <source>The device has been added!</source>
        <translation>Cihaz zaten eklendi!</translation>
    </message>
    <message>
        <source>The device could not be saved, please try again</source>
        <translation>Cihaz kaydedilemedi, lütfen tekrar deneyin</translation>
    </message>
    <message>
        <source>Checking the device...</source>
        <translation>Cihaz kontrol ediliyor...</translation>
    </message>
    <message>
        <source>Add Anyway</source>
        <translation>Yine de ekle</translation>
    </message>
    <message>
        <source>%1. Add the device anyway?</source>
        <translation>%1. Cihaz yine de eklensin mi?</translation>
    </message>
    <message>
        <source>The check was cancelled; nothing was added</source>
        <translation>Kontrol iptal edildi; hiçbir şey eklenmedi</translation>
    </message>
</context>
<context>
    <name>AddPresetDlg</name>
    <message>
        <source>Add Preset Point</source>
        <translation>Ön ayar noktası ekle</translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation>Ön ayar noktası</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>The Preset point can not be empty</source>
        <translation>Ön ayar noktası boş olamaz</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Whether to overwrite the previous preset point position</source>
        <translation>Önceki ön ayar noktası konumunun üzerine yazılsın mı</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hayır</translation>
    </message>
    <message>
        <source>Preset point:%1</source>
        <translation>Ön ayar noktası:%1</translation>
    </message>
</context>
<context>
    <name>AddstrategyDlg</name>
    <message>
        <source>Dialog</source>
        <translation>İletişim kutusu</translation>
    </message>
    <message>
        <source>Add strategy</source>
        <translation>Strateji ekle</translation>
    </message>
    <message>
        <source>Strategy Name</source>
        <translation>Strateji adı</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>BatchOperationDlg</name>
    <message>
        <source>The device has not answered the last configuration file yet; please try again later</source>
        <translation>Cihaz son yapılandırma dosyasına henüz yanıt vermedi; lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>The upgrade takes about 3 minutes.Do not power off during the process.After loading is successful</source>
        <translation>Yükseltme yaklaşık 3 dakika sürer. İşlem sırasında gücü kesmeyin. Yükleme başarılı olduktan sonra</translation>
    </message>
    <message>
        <source>check whether the device version is updated</source>
        <translation>cihaz sürümünün güncellenip güncellenmediğini kontrol edin</translation>
    </message>
    <message>
        <source>Configuration file</source>
        <translation>Yapılandırma dosyası</translation>
    </message>
    <message>
        <source>Configuring compressed files</source>
        <translation>Sıkıştırılmış yapılandırma dosyaları</translation>
    </message>
    <message>
        <source>BatchOperationDlg</source>
        <translation>BatchOperationDlg</translation>
    </message>
    <message>
        <source>Batch Operation</source>
        <translation>Toplu işlem</translation>
    </message>
    <message>
        <source>Only supports ZEL protocol</source>
        <translation>Yalnızca ZEL protokolü desteklenir</translation>
    </message>
    <message>
        <source>Device Upgrade</source>
        <translation>Cihaz yükseltme</translation>
    </message>
    <message>
        <source>Cloud Version Check</source>
        <translation>Bulut sürüm kontrolü</translation>
    </message>
    <message>
        <source>Cloud Upgrade</source>
        <translation>Bulut yükseltme</translation>
    </message>
    <message>
        <source>Upgrade File</source>
        <translation>Yükseltme dosyası</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Gözat</translation>
    </message>
    <message>
        <source>File Upgrade</source>
        <translation>Dosyadan yükseltme</translation>
    </message>
    <message>
        <source>Upgrade Catalog</source>
        <translation>Yükseltme klasörü</translation>
    </message>
    <message>
        <source>Batch Upgrade</source>
        <translation>Toplu yükseltme</translation>
    </message>
    <message>
        <source>File Upload And Download</source>
        <translation>Dosya yükleme ve indirme</translation>
    </message>
    <message>
        <source>Lock parameter</source>
        <translation>Parametreleri kilitle</translation>
    </message>
    <message>
        <source>Uplode File</source>
        <translation>Dosya yükle</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Yükle</translation>
    </message>
    <message>
        <source>Downlode File</source>
        <translation>Dosya indir</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>İndir</translation>
    </message>
    <message>
        <source>Restart and recovery</source>
        <translation>Yeniden başlatma ve kurtarma</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>Yeniden başlat</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Sıfırla</translation>
    </message>
    <message>
        <source>Synchronization system time</source>
        <translation>Sistem saatini eşitle</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Device Names</source>
        <translation>Cihaz adları</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>Cihaz türü</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protokol</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>Dosya sistemi sürümü</translation>
    </message>
    <message>
        <source>Connect State</source>
        <translation>Bağlantı durumu</translation>
    </message>
    <message>
        <source>Cloud New Version</source>
        <translation>Buluttaki yeni sürüm</translation>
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
        <translation>bağlantı başarılı</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>Bağlantı başarısız</translation>
    </message>
    <message>
        <source>Undetected</source>
        <translation>Algılanmadı</translation>
    </message>
    <message>
        <source>Upload finish</source>
        <translation>Yükleme tamamlandı</translation>
    </message>
    <message>
        <source>Upload failed</source>
        <translation>Yükleme başarısız</translation>
    </message>
    <message>
        <source>Download finish</source>
        <translation>İndirme tamamlandı</translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation>İndirme başarısız</translation>
    </message>
    <message>
        <source>Upgrading...</source>
        <translation>Yükseltiliyor...</translation>
    </message>
    <message>
        <source>Config file upload...</source>
        <translation>Yapılandırma dosyası yükleniyor...</translation>
    </message>
    <message>
        <source>Device restart...</source>
        <translation>Cihaz yeniden başlatılıyor...</translation>
    </message>
    <message>
        <source>Config file download...</source>
        <translation>Yapılandırma dosyası indiriliyor...</translation>
    </message>
    <message>
        <source>Please select the device for this operation</source>
        <translation>Lütfen bu işlem için cihaz seçin</translation>
    </message>
    <message>
        <source>Reset the %1 selected device(s) to their recovery settings and restart them?</source>
        <translation>Seçili %1 cihaz kurtarma ayarlarına sıfırlanıp yeniden başlatılsın mı?</translation>
    </message>
    <message>
        <source>Restart the %1 selected device(s)?</source>
        <translation>Seçili %1 cihaz yeniden başlatılsın mı?</translation>
    </message>
    <message>
        <source>Device restart failed</source>
        <translation>Cihaz yeniden başlatılamadı</translation>
    </message>
    <message>
        <source>Device reset failed</source>
        <translation>Cihaz sıfırlanamadı</translation>
    </message>
    <message>
        <source>Device reset..</source>
        <translation>Cihaz sıfırlanıyor..</translation>
    </message>
    <message>
        <source>Synchronizing system time...</source>
        <translation>Sistem saati eşitleniyor...</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>Sistem saati eşitlenemedi</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>Saat eşitleme başarılı</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <source>The configuration file path is abnormal, Please check!</source>
        <translation>Yapılandırma dosyası yolu hatalı, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>Upload config file failed</source>
        <translation>Yapılandırma dosyası yüklenemedi</translation>
    </message>
    <message>
        <source>Disable selection of hard disk root directory</source>
        <translation>Disk kök dizini seçilemez</translation>
    </message>
    <message>
        <source>The path of the saved directory is abnormal, Please check!</source>
        <translation>Kayıt dizini yolu hatalı, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>Download config file failed</source>
        <translation>Yapılandırma dosyası indirilemedi</translation>
    </message>
    <message>
        <source>Config file upload success</source>
        <translation>Yapılandırma dosyası yüklendi</translation>
    </message>
    <message>
        <source>Config file upload failed</source>
        <translation>Yapılandırma dosyası yüklenemedi</translation>
    </message>
    <message>
        <source>Rebooting devices......</source>
        <translation>Cihazlar yeniden başlatılıyor......</translation>
    </message>
    <message>
        <source>The file can not upgrade</source>
        <translation>Bu dosya ile yükseltme yapılamaz</translation>
    </message>
    <message>
        <source>This directory does not upgrade firmware, please confirm</source>
        <translation>Bu dizinde yükseltme dosyası yok, lütfen kontrol edin</translation>
    </message>
    <message>
        <source>Upgrade file match failed(%1), Stop upgrad</source>
        <translation>Yükseltme dosyası eşleşmedi(%1), yükseltme durduruldu</translation>
    </message>
    <message>
        <source>Firmware Uploading...</source>
        <translation>Donanım yazılımı yükleniyor...</translation>
    </message>
    <message>
        <source>Failure to match firmware files with devices</source>
        <translation>Donanım yazılımı dosyaları cihazlarla eşleşmedi</translation>
    </message>
    <message>
        <source>The upgrade file path is abnormal, Please check!</source>
        <translation>Yükseltme dosyası yolu hatalı, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>The upgrade directory is abnormal, Please check!</source>
        <translation>Yükseltme dizini hatalı, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>Upgrade the firmware of the %1 selected device(s)? Do not power them off during the upgrade.</source>
        <translation>Seçili %1 cihazın donanım yazılımı yükseltilsin mi? Yükseltme sırasında gücü kesmeyin.</translation>
    </message>
    <message>
        <source>NVR does not support batch upgrades</source>
        <translation>NVR toplu yükseltmeyi desteklemez</translation>
    </message>
    <message>
        <source>Firmware Uploading</source>
        <translation>Donanım yazılımı yükleniyor</translation>
    </message>
    <message>
        <source>Upload failed!</source>
        <translation>Yükleme başarısız!</translation>
    </message>
    <message>
        <source>Checking file timeout, upgrade failed</source>
        <translation>Dosya denetimi zaman aşımı, yükseltme başarısız</translation>
    </message>
    <message>
        <source>Checking file</source>
        <translation>Dosya denetleniyor</translation>
    </message>
    <message>
        <source>No Internet connection, cannot be used</source>
        <translation>İnternet bağlantısı yok, kullanılamaz</translation>
    </message>
    <message>
        <source>Cloud firmware upgrade in progress</source>
        <translation>Bulut donanım yazılımı yükseltmesi sürüyor</translation>
    </message>
    <message>
        <source>Query Timeout</source>
        <translation>Sorgu zaman aşımı</translation>
    </message>
    <message>
        <source>Upgrade the firmware of the %1 selected device(s) from the cloud? Do not power them off during the upgrade.</source>
        <translation>Seçili %1 cihazın donanım yazılımı buluttan yükseltilsin mi? Yükseltme sırasında gücü kesmeyin.</translation>
    </message>
    <message>
        <source>Cloud firmware download</source>
        <translation>Bulut donanım yazılımı indirme</translation>
    </message>
    <message>
        <source>unsupported address</source>
        <translation>desteklenmeyen adres</translation>
    </message>
    <message>
        <source>Cloud firmware download(%1%)</source>
        <translation>Bulut donanım yazılımı indirme(%1%)</translation>
    </message>
    <message>
        <source>MD5 verification failed</source>
        <translation>MD5 doğrulaması başarısız</translation>
    </message>
    <message>
        <source>Download File Failed</source>
        <translation>Dosya indirilemedi</translation>
    </message>
    <message>
        <source>Download File Error(%1)</source>
        <translation>Dosya indirme hatası(%1)</translation>
    </message>
    <message>
        <source>Download File Time Out</source>
        <translation>Dosya indirme zaman aşımı</translation>
    </message>
    <message>
        <source>Data parsing error</source>
        <translation>Veri ayrıştırma hatası</translation>
    </message>
    <message>
        <source>Latest Version</source>
        <translation>En son sürüm</translation>
    </message>
    <message>
        <source>Restart success</source>
        <translation>Yeniden başlatma başarılı</translation>
    </message>
    <message>
        <source>Upgrade success</source>
        <translation>Yükseltme başarılı</translation>
    </message>
    <message>
        <source>Upload the configuration file to the %1 selected device(s)? Their settings are replaced by the file&apos;s.</source>
        <translation>Yapılandırma dosyası seçili %1 cihaza yüklensin mi? Ayarları dosyadakilerle değiştirilir.</translation>
    </message>
    <message>
        <source>The configuration file is for another kind of device</source>
        <translation>Yapılandırma dosyası başka türde bir cihaz için</translation>
    </message>
    <message>
        <source>The device did not confirm the configuration file</source>
        <translation>Cihaz yapılandırma dosyasını onaylamadı</translation>
    </message>
    <message>
        <source>The device did not send its configuration file</source>
        <translation>Cihaz yapılandırma dosyasını göndermedi</translation>
    </message>
    <message>
        <source>Reset success</source>
        <translation>Geri yükleme başarılı</translation>
    </message>
</context>
<context>
    <name>BatchPathDlg</name>
    <message>
        <source>Open Directory</source>
        <translation>Dizini aç</translation>
    </message>
    <message>
        <source>screenshot</source>
        <translation>ekran görüntüsü</translation>
    </message>
    <message>
        <source>video record</source>
        <translation>video kaydı</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>bilinmiyor</translation>
    </message>
    <message>
        <source>Save Path:</source>
        <translation>Kayıt yolu:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopyala</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tümünü seç</translation>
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
        <translation>Cihaz IP&apos;si değiştiriliyor</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Toplam</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Bitti</translation>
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
        <translation>Cihazlar aranıyor, lütfen bekleyin.....</translation>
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
        <translation>Genel</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Ağ</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistem</translation>
    </message>
    <message>
        <source>Peripherals</source>
        <translation>Çevre birimleri</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Kullanıcı</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>Stream Config</source>
        <translation>Akış ayarları</translation>
    </message>
    <message>
        <source>Preview Config</source>
        <translation>Önizleme ayarları</translation>
    </message>
    <message>
        <source>Network Config</source>
        <translation>Ağ ayarları</translation>
    </message>
    <message>
        <source>Record Config</source>
        <translation>Kayıt ayarları</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Bilgi</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>Bakım</translation>
    </message>
    <message>
        <source>Disk Browse</source>
        <translation>Disk görüntüle</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Bu sayfa bu sürümde yok.</translation>
    </message>
    <message>
        <source>Remote Config</source>
        <translation>Uzaktan yapılandırma</translation>
    </message>
    <message>
        <source>GB28181</source>
        <translation>GB28181</translation>
    </message>
    <message>
        <source>The NVR&apos;s settings could not be read, so nothing can be applied. Open the page again to retry.</source>
        <translation>NVR ayarları okunamadı, bu yüzden hiçbir şey uygulanamaz. Yeniden denemek için sayfayı tekrar açın.</translation>
    </message>
    <message>
        <source>The NVR&apos;s settings have not been read yet, so nothing can be applied.</source>
        <translation>NVR ayarları henüz okunmadı, bu yüzden hiçbir şey uygulanamaz.</translation>
    </message>
    <message>
        <source>The NVR did not answer.</source>
        <translation>NVR yanıt vermedi.</translation>
    </message>
</context>
<context>
    <name>CSysBasicConfig</name>
    <message>
        <source>The video refresh interval was saved, but the other settings could not be saved.</source>
        <translation>Video yenileme aralığı kaydedildi, ancak diğer ayarlar kaydedilemedi.</translation>
    </message>
    <message>
        <source>The settings were saved, but the video refresh interval could not be saved.</source>
        <translation>Ayarlar kaydedildi, ancak video yenileme aralığı kaydedilemedi.</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>OpenGL GPU Render</source>
        <translation>OpenGL GPU işleme</translation>
    </message>
    <message>
        <source>Direct3D9 GPU Render</source>
        <translation>Direct3D9 GPU işleme</translation>
    </message>
    <message>
        <source>Frame Image Render</source>
        <translation>Kare görüntü işleme</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Gecikmeli</translation>
    </message>
    <message>
        <source>A Little Delay</source>
        <translation>Az gecikmeli</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>Gerçek zamanlı</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Devre dışı</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>All Frame</source>
        <translation>Tüm kareler</translation>
    </message>
    <message>
        <source>Only I Frame</source>
        <translation>Yalnızca I kare</translation>
    </message>
    <message>
        <source>Only valid for ZEL protocol</source>
        <translation>Yalnızca ZEL protokolü için geçerli</translation>
    </message>
    <message>
        <source>CSysBasicConfig</source>
        <translation>CSysBasicConfig</translation>
    </message>
    <message>
        <source>System Language</source>
        <translation>Sistem dili</translation>
    </message>
    <message>
        <source>【Restart to take effect】</source>
        <translation>【Yeniden başlatınca geçerli】</translation>
    </message>
    <message>
        <source>Video Output</source>
        <translation>Video çıkışı</translation>
    </message>
    <message>
        <source>Play Mode</source>
        <translation>Oynatma modu</translation>
    </message>
    <message>
        <source>【Replay takes effect】</source>
        <translation>【Yeniden oynatınca geçerli】</translation>
    </message>
    <message>
        <source>Hwaccel Mode</source>
        <translation>Donanım hızlandırma</translation>
    </message>
    <message>
        <source>MultiThread Decode</source>
        <translation>Çok iş parçacıklı çözme</translation>
    </message>
    <message>
        <source>Video refresh time(ms)</source>
        <translation>Video yenileme süresi(ms)</translation>
    </message>
    <message>
        <source>Hang up reminder</source>
        <translation>Boşta kalma hatırlatması</translation>
    </message>
    <message>
        <source>Long hang up preview alerts for 4G devices and low power devices</source>
        <translation>4G ve düşük güçlü cihazlarda uzun önizleme hatırlatması</translation>
    </message>
    <message>
        <source>When enabled, an on-hook detection prompt will be performed on low-power or 4G devices, 
to avoid 4G traffic consumption and shortened device life,Only effective for cloud devices</source>
        <translation>Etkinleştirildiğinde düşük güçlü veya 4G cihazlarda boşta kalma uyarısı gösterilir;
böylece 4G trafiği ve cihaz ömrü korunur. Yalnızca bulut cihazları için geçerlidir</translation>
    </message>
    <message>
        <source>NVR Fast Frame Type</source>
        <translation>NVR hızlı oynatma kare türü</translation>
    </message>
    <message>
        <source>Network segment adaptation</source>
        <translation>Ağ segmenti uyarlama</translation>
    </message>
    <message>
        <source>When you add a device after you start, the device IP is automatically modified</source>
        <translation>Etkinleştirildiğinde eklenen cihazın IP&apos;si otomatik olarak değiştirilir</translation>
    </message>
    <message>
        <source>Device name synchronization OSD</source>
        <translation>Cihaz adını OSD ile eşitle</translation>
    </message>
    <message>
        <source>After activating this feature, when you modify the device name, it will synchronize to the video OSD. When you modify the video OSD, it will synchronize to the device name.</source>
        <translation>Bu özellik açıkken cihaz adını değiştirdiğinizde video OSD&apos;ye, video OSD&apos;yi değiştirdiğinizde cihaz adına eşitlenir.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation>Kaydedilemedi</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>Kaydedildi</translation>
    </message>
    <message>
        <source>After shutting down,4G devices and low-power devices will no longer receive preview hang up reminders,                 
which may lead to a lot of 4G traffic consumption and reduced device life. Are you sure to shut down?</source>
        <translation>Kapatıldığında 4G ve düşük güçlü cihazlar artık önizleme hatırlatması almaz,
bu da yüksek 4G trafiğine ve cihaz ömrünün kısalmasına yol açabilir. Kapatmak istediğinizden emin misiniz?</translation>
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
        <translation>Gözat</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <source>Manual Record Path</source>
        <translation>Manuel kayıt yolu</translation>
    </message>
    <message>
        <source>Screenshot Path</source>
        <translation>Ekran görüntüsü yolu</translation>
    </message>
    <message>
        <source>Playback Backup Path</source>
        <translation>Oynatma yedek yolu</translation>
    </message>
    <message>
        <source>【Restart to take effect】</source>
        <translation>【Yeniden başlatınca geçerli】</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>The path address can not be empty</source>
        <translation>Yol boş olamaz</translation>
    </message>
    <message>
        <source>The path is too long (at most 299 bytes)</source>
        <translation>Yol çok uzun (en fazla 299 bayt)</translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation>Kaydedilemedi</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>Kaydedildi</translation>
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
        <translation>Eşitleme aralığı</translation>
    </message>
    <message>
        <source>(2-86400)s</source>
        <translation>(2-86400)sn</translation>
    </message>
    <message>
        <source>Maximum time error permitted</source>
        <translation>İzin verilen en büyük zaman farkı</translation>
    </message>
    <message>
        <source>(2-300)s</source>
        <translation>(2-300)sn</translation>
    </message>
    <message>
        <source>Synchronization system time</source>
        <translation>Sistem saatini eşitle</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>The sync interval input is incorrect. Please enter a correct value.</source>
        <translation>Eşitleme aralığı hatalı. Lütfen doğru bir değer girin.</translation>
    </message>
    <message>
        <source>The Maximum time error permitted input is incorrect. Please enter a correct value.</source>
        <translation>İzin verilen en büyük zaman farkı hatalı. Lütfen doğru bir değer girin.</translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation>Kaydedilemedi</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>Kaydedildi</translation>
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
        <translation>Temel ayarlar</translation>
    </message>
    <message>
        <source>Path setting</source>
        <translation>Yol ayarları</translation>
    </message>
    <message>
        <source>Time setting</source>
        <translation>Zaman ayarları</translation>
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
        <translation>Oturum ayarları</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protokol</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>main stream path</source>
        <translation>ana akış yolu</translation>
    </message>
    <message>
        <source>sub stream port</source>
        <translation>alt akış portu</translation>
    </message>
    <message>
        <source>sub stream path</source>
        <translation>alt akış yolu</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>-Login Set</source>
        <translation>-Oturum ayarı</translation>
    </message>
    <message>
        <source>main stream port</source>
        <translation>ana akış portu</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>Kullanıcı adı boş olamaz</translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation>Şifre boş olamaz</translation>
    </message>
    <message>
        <source>The port cannot be empty</source>
        <translation>Port boş olamaz</translation>
    </message>
    <message>
        <source>The main stream path cannot be empty</source>
        <translation>Ana akış yolu boş olamaz</translation>
    </message>
    <message>
        <source>The sub stream config of rtsp should be all empty or all not empty</source>
        <translation>RTSP alt akış ayarları ya tamamen boş ya da tamamen dolu olmalı</translation>
    </message>
    <message>
        <source>The camera of this channel changed while this window was open, nothing was sent</source>
        <translation>Bu pencere açıkken bu kanalın kamerası değişti, hiçbir şey gönderilmedi</translation>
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
        <translation>Toplu IP değiştir</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP adresi</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Çık</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Alt ağ maskesi</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Ağ geçidi</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Geçersiz giriş</translation>
    </message>
    <message>
        <source>The IP address can not be null</source>
        <translation>IP adresi boş olamaz</translation>
    </message>
    <message>
        <source>The Subnet mask can not be null</source>
        <translation>Alt ağ maskesi boş olamaz</translation>
    </message>
    <message>
        <source>The Gateway can not be null</source>
        <translation>Ağ geçidi boş olamaz</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP adresi ağ geçidiyle aynı</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP ile alt ağ maskesi uyumsuz, eski ayarlar kullanılıyor!</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>IP adresi geçersiz</translation>
    </message>
    <message>
        <source>The IP address is occupied</source>
        <translation>IP adresi kullanımda</translation>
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
        <translation>IP adresini değiştir</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP adresi</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Alt ağ maskesi</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Ağ geçidi</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Modify IP-</source>
        <translation>IP değiştir-</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP adresi boş olamaz</translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation>Alt ağ maskesi boş olamaz</translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation>Ağ geçidi boş olamaz</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP adresi ağ geçidiyle aynı</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>Kullanıcı adı boş olamaz</translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation>Şifre boş olamaz</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Geçersiz giriş</translation>
    </message>
    <message>
        <source>Modify the IP failure, please re-enter IP!</source>
        <translation>IP değiştirilemedi, lütfen IP&apos;yi yeniden girin!</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP ile alt ağ maskesi uyumsuz, eski ayarlar kullanılıyor!</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>IP adresi geçersiz</translation>
    </message>
    <message>
        <source>The IP address is occupied</source>
        <translation>IP adresi kullanımda</translation>
    </message>
</context>
<context>
    <name>ComboRemindWidget</name>
    <message>
        <source>activate now</source>
        <translation>hemen etkinleştir</translation>
    </message>
</context>
<context>
    <name>D3DRender</name>
    <message>
        <source>Play failed, the current network is not strong</source>
        <translation>Oynatma başarısız, ağ zayıf</translation>
    </message>
</context>
<context>
    <name>D3DRender2</name>
    <message>
        <source>Replay failed, unknown reasons</source>
        <translation>Oynatma başarısız, neden bilinmiyor</translation>
    </message>
</context>
<context>
    <name>DataRootRoomWatch</name>
    <message>
        <source>Disk Full</source>
        <translation>Disk Dolu</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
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
        <translation>Ön ayar noktasını sil</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation>Ön ayar noktası</translation>
    </message>
</context>
<context>
    <name>DevNameManager</name>
    <message>
        <source>The name could not be saved.</source>
        <translation>Ad kaydedilemedi.</translation>
    </message>
    <message>
        <source>The device did not answer in time; the name &quot;%1&quot; was not changed.</source>
        <translation>Cihaz zamanında yanıt vermedi; &quot;%1&quot; adı değiştirilmedi.</translation>
    </message>
    <message>
        <source>The device&apos;s on-screen display settings could not be read; the name &quot;%1&quot; was not changed.</source>
        <translation>Cihazın ekran üstü gösterim ayarları okunamadı; &quot;%1&quot; adı değiştirilmedi.</translation>
    </message>
</context>
<context>
    <name>DeviceAddressFields</name>
    <message>
        <source>address or address:port</source>
        <translation>adres veya adres:port</translation>
    </message>
    <message>
        <source>The device&apos;s address. A device that answers on a port of its own is entered as address:port, for example 192.168.1.10:9000; without a port a camera is reached on port 8091 and an NVR on port 555.</source>
        <translation>Cihazın adresi. Kendi portunda yanıt veren bir cihaz adres:port olarak girilir, örneğin 192.168.1.10:9000; port olmadan bir kameraya 8091 portundan, bir NVR&apos;ye 555 portundan ulaşılır.</translation>
    </message>
    <message>
        <source>The device&apos;s ONVIF port. A port entered in the IP field as address:port is used instead.</source>
        <translation>Cihazın ONVIF portu. IP alanına adres:port olarak bir port girilirse onun yerine o kullanılır.</translation>
    </message>
    <message>
        <source>The port of the video stream (RTSP). The port the device itself answers on is entered in the IP field as address:port.</source>
        <translation>Video akışının (RTSP) portu. Cihazın kendisinin yanıt verdiği port, IP alanına adres:port olarak girilir.</translation>
    </message>
</context>
<context>
    <name>DeviceManageWidget</name>
    <message>
        <source>The new channel layout of %1 could not be saved.</source>
        <translation>%1 cihazının yeni kanal düzeni kaydedilemedi.</translation>
    </message>
    <message>
        <source>The maximum number of device management has been reached</source>
        <translation>Yönetilebilecek en fazla cihaz sayısına ulaşıldı</translation>
    </message>
    <message>
        <source>Group Choice</source>
        <translation>Grup seçimi</translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation>Lütfen bir grup seçin:</translation>
    </message>
    <message>
        <source>There are different network segment, modify these device&apos;s IP?</source>
        <translation>Farklı ağ segmentinde cihazlar var, IP&apos;leri değiştirilsin mi?</translation>
    </message>
    <message>
        <source>The device has been added</source>
        <translation>Cihaz zaten eklendi</translation>
    </message>
    <message>
        <source>Only %1 devices can be added, the maximum device allows %2 devices</source>
        <translation>Yalnızca %1 cihaz eklenebilir, en fazla %2 cihaza izin verilir</translation>
    </message>
    <message>
        <source>Add device failure</source>
        <translation>Cihaz eklenemedi</translation>
    </message>
    <message>
        <source>Add device success</source>
        <translation>Cihaz eklendi</translation>
    </message>
    <message>
        <source>connection succeed</source>
        <translation>bağlantı başarılı</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>Bağlantı başarısız</translation>
    </message>
    <message>
        <source>user or password error</source>
        <translation>kullanıcı adı veya şifre hatalı</translation>
    </message>
    <message>
        <source>DeviceManageWidget</source>
        <translation>DeviceManageWidget</translation>
    </message>
    <message>
        <source>Searched device</source>
        <translation>Bulunan cihazlar</translation>
    </message>
    <message>
        <source>Start SearchDev</source>
        <translation>Aramayı başlat</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>Cihaz ekle</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>IP değiştir</translation>
    </message>
    <message>
        <source>Close DCHP</source>
        <translation>DHCP&apos;yi kapat</translation>
    </message>
    <message>
        <source>Open Full Netcom</source>
        <translation>Full Netcom&apos;u aç</translation>
    </message>
    <message>
        <source>Close Full Netcom</source>
        <translation>Full Netcom&apos;u kapat</translation>
    </message>
    <message>
        <source>Restore Factory</source>
        <translation>Fabrika ayarları</translation>
    </message>
    <message>
        <source>One-Click Add</source>
        <translation>Tek tıkla ekle</translation>
    </message>
    <message>
        <source>Added device</source>
        <translation>Eklenen cihazlar</translation>
    </message>
    <message>
        <source>Manual Device</source>
        <translation>Elle ekle</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Düzenle</translation>
    </message>
    <message>
        <source>Batch Upgrades</source>
        <translation>Toplu yükseltme</translation>
    </message>
    <message>
        <source>Batch Modify</source>
        <translation>Toplu değiştir</translation>
    </message>
    <message>
        <source>Upload Configuration</source>
        <translation>Yapılandırmayı yükle</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>Cihaz türü</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protokol</translation>
    </message>
    <message>
        <source>Device SN</source>
        <translation>Cihaz SN</translation>
    </message>
    <message>
        <source>Cloud ID</source>
        <translation>Bulut ID</translation>
    </message>
    <message>
        <source>Full Netcom</source>
        <translation>Full Netcom</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Kanal adı</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>Dosya sistemi sürümü</translation>
    </message>
    <message>
        <source>Device Names</source>
        <translation>Cihaz adları</translation>
    </message>
    <message>
        <source>Connect State</source>
        <translation>Bağlantı durumu</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected devices?</source>
        <translation>Seçili cihazları silmek istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>Delete device failure</source>
        <translation>Cihaz silinemedi</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>ONVIF devices do not support restoring factory settings</source>
        <translation>ONVIF cihazları fabrika ayarlarına dönmeyi desteklemez</translation>
    </message>
    <message>
        <source>Are you sure to restore the factory settings of the selected devices? They restart.</source>
        <translation>Seçili cihazlar fabrika ayarlarına döndürülsün mü? Cihazlar yeniden başlar.</translation>
    </message>
    <message>
        <source>Restore success</source>
        <translation>Geri yükleme başarılı</translation>
    </message>
    <message>
        <source>Restore failed on %1 of %2 devices</source>
        <translation>%2 cihazdan %1 tanesinde geri yükleme başarısız</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Not Support</source>
        <translation>Desteklenmiyor</translation>
    </message>
    <message>
        <source>Stop SearchDev</source>
        <translation>Aramayı durdur</translation>
    </message>
    <message>
        <source>ONVIF devices do not support modifying IP addresses</source>
        <translation>ONVIF cihazları IP adresi değiştirmeyi desteklemez</translation>
    </message>
    <message>
        <source>Insufficient available IP addresses, some devices have not been modified!</source>
        <translation>Yeterli boş IP adresi yok, bazı cihazlar değiştirilmedi!</translation>
    </message>
    <message>
        <source>These devices kept their address: %1</source>
        <translation>Bu cihazlar adreslerini korudu: %1</translation>
    </message>
    <message>
        <source>These devices did not open Full Netcom: %1</source>
        <translation>Bu cihazlar Full Netcom&apos;u açmadı: %1</translation>
    </message>
    <message>
        <source>These devices did not close Full Netcom: %1</source>
        <translation>Bu cihazlar Full Netcom&apos;u kapatmadı: %1</translation>
    </message>
    <message>
        <source>These devices did not close DHCP: %1</source>
        <translation>Bu cihazlar DHCP&apos;yi kapatmadı: %1</translation>
    </message>
    <message>
        <source>These devices could not be added: %1</source>
        <translation>Bu cihazlar eklenemedi: %1</translation>
    </message>
    <message>
        <source>These devices were added but could not connect: %1</source>
        <translation>Bu cihazlar eklendi ancak bağlanamadı: %1</translation>
    </message>
    <message>
        <source>The LAN search could not start. Check the network connection and try again.</source>
        <translation>Yerel ağ araması başlatılamadı. Ağ bağlantısını kontrol edip yeniden deneyin.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Bağlanıyor...</translation>
    </message>
    <message>
        <source>it did not answer as a device within %1 s.</source>
        <translation>%1 sn içinde bir cihaz olarak yanıt vermedi.</translation>
    </message>
    <message>
        <source>The device at %1 could not connect: %2</source>
        <translation>%1 adresindeki cihaz bağlanamadı: %2</translation>
    </message>
    <message>
        <source>%1 (%2) could not connect: %3</source>
        <translation>%1 (%2) bağlanamadı: %3</translation>
    </message>
</context>
<context>
    <name>DeviceRegistry</name>
    <message>
        <source>The default device group could not be saved: the database refused it. It is shown for this session only.</source>
        <translation>Varsayılan cihaz grubu kaydedilemedi: veritabanı reddetti. Yalnızca bu oturumda gösteriliyor.</translation>
    </message>
    <message>
        <source>The stored device groups could not be read; they are kept as they are.</source>
        <translation>Kayıtlı cihaz grupları okunamadı; oldukları gibi saklanıyorlar.</translation>
    </message>
</context>
<context>
    <name>DeviceRequest</name>
    <message>
        <source>Too many requests are waiting for the cloud; this one was not sent.</source>
        <translation>Buluta gönderilmeyi bekleyen çok fazla istek var; bu istek gönderilmedi.</translation>
    </message>
    <message>
        <source>The connection to the device was lost before it answered.</source>
        <translation>Cihaz yanıt vermeden önce bağlantı koptu.</translation>
    </message>
    <message>
        <source>The settings saved before are in force; the last change did not reach the device.</source>
        <translation>Daha önce kaydedilen ayarlar geçerli; son değişiklik cihaza ulaşmadı.</translation>
    </message>
    <message>
        <source>The settings saved before are in force; the device did not take the last change.</source>
        <translation>Daha önce kaydedilen ayarlar geçerli; cihaz son değişikliği kabul etmedi.</translation>
    </message>
    <message>
        <source>The device took the settings saved before; the last change went unanswered and may or may not be in force.</source>
        <translation>Cihaz daha önce kaydedilen ayarları kabul etti; son değişiklik yanıtsız kaldı ve geçerli olabilir de olmayabilir de.</translation>
    </message>
    <message>
        <source>A change saved before went unanswered and may or may not be in force; the last change did not reach the device.</source>
        <translation>Daha önce kaydedilen bir değişiklik yanıtsız kaldı ve geçerli olabilir de olmayabilir de; son değişiklik cihaza ulaşmadı.</translation>
    </message>
    <message>
        <source>A change saved before went unanswered and may or may not be in force; the device did not take the last change.</source>
        <translation>Daha önce kaydedilen bir değişiklik yanıtsız kaldı ve geçerli olabilir de olmayabilir de; cihaz son değişikliği kabul etmedi.</translation>
    </message>
    <message>
        <source>A change saved before and the last change went unanswered; each may or may not be in force.</source>
        <translation>Daha önce kaydedilen değişiklik ve son değişiklik yanıtsız kaldı; her biri geçerli olabilir de olmayabilir de.</translation>
    </message>
    <message>
        <source>The change may or may not be in force.</source>
        <translation>Değişiklik geçerli olabilir de olmayabilir de.</translation>
    </message>
    <message>
        <source>An earlier save still waits for the device&apos;s answer; this change was not sent.</source>
        <translation>Önceki kayıt hâlâ cihazın yanıtını bekliyor; bu değişiklik gönderilmedi.</translation>
    </message>
    <message>
        <source>The device was removed from the device list; nothing more was sent to it.</source>
        <translation>Cihaz cihaz listesinden kaldırıldı; ona başka bir şey gönderilmedi.</translation>
    </message>
</context>
<context>
    <name>DeviceTree</name>
    <message>
        <source>Local Device</source>
        <translation>Yerel cihaz</translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation>Bulut cihazı</translation>
    </message>
</context>
<context>
    <name>DownloadDlg</name>
    <message>
        <source>retry</source>
        <translation>yeniden dene</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>iptal</translation>
    </message>
    <message>
        <source>File Download</source>
        <translation>Dosya indirme</translation>
    </message>
    <message>
        <source>Download failed, Please check network</source>
        <translation>İndirme başarısız, lütfen ağı kontrol edin</translation>
    </message>
    <message>
        <source>File corruption</source>
        <translation>Dosya bozuk</translation>
    </message>
    <message>
        <source>Starting installation program, please wait...</source>
        <translation>Kurulum programı başlatılıyor, lütfen bekleyin...</translation>
    </message>
    <message>
        <source>Download complete</source>
        <translation>İndirme tamamlandı</translation>
    </message>
</context>
<context>
    <name>DriveAwayManager</name>
    <message>
        <source>The device did not start the drive-away. Try again.</source>
        <translation>Cihaz uzaklaştırmayı başlatmadı. Tekrar deneyin.</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>driving away</source>
        <translation>uzaklaştırma</translation>
    </message>
</context>
<context>
    <name>EditChannelNameDlg</name>
    <message>
        <source>Modify the channel name</source>
        <translation>Kanal adını değiştir</translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation>IP kanalı</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Kanal adı</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopyala</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation>Cihaz çevrimdışı</translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation>ONVIF protokolüyle bağlı cihazlar kanal ayarlarını desteklemez</translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation>RTSP protokolüyle bağlı cihazlar kanal ayarlarını desteklemez</translation>
    </message>
    <message>
        <source>Channel Name-Channel options</source>
        <translation>Kanal adı-Kanal seçenekleri</translation>
    </message>
    <message>
        <source>Maximum support input Two hundred and fifty-five bytes,
one chinese character is two bytes.</source>
        <translation>En fazla 255 bayt girilebilir,
bir Çince karakter iki bayttır.</translation>
    </message>
    <message>
        <source>The NVR did not take the new name.</source>
        <translation>NVR yeni adı kabul etmedi.</translation>
    </message>
    <message>
        <source>The NVR did not answer.</source>
        <translation>NVR yanıt vermedi.</translation>
    </message>
    <message>
        <source>The channel name could not be read from the NVR.</source>
        <translation>Kanal adı NVR&apos;den okunamadı.</translation>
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
        <translation>Cihazı düzenle</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>Cihaz adı</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>protokol</translation>
    </message>
    <message>
        <source>Video Port</source>
        <translation>Video portu</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Grup</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>The Device information is incomplete, please confirm</source>
        <translation>Cihaz bilgileri eksik, lütfen kontrol edin</translation>
    </message>
    <message>
        <source>The device has exist, please comfirm!</source>
        <translation>Cihaz zaten mevcut, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>The device could not be saved, please try again</source>
        <translation>Cihaz kaydedilemedi, lütfen tekrar deneyin</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Geçersiz giriş</translation>
    </message>
    <message>
        <source>The device is no longer in the device list, nothing was saved</source>
        <translation>Cihaz artık cihaz listesinde değil, hiçbir şey kaydedilmedi</translation>
    </message>
</context>
<context>
    <name>EditTimeSlotWidget</name>
    <message>
        <source>Time Slot</source>
        <translation>Zaman dilimi</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Close time slot</source>
        <translation>Zaman dilimini temizle</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>uyarı</translation>
    </message>
    <message>
        <source>Time input error: Start time is later than end time, please re-enter!</source>
        <translation>Zaman hatası: başlangıç zamanı bitişten sonra, lütfen yeniden girin!</translation>
    </message>
    <message>
        <source>Each time period cannot be crossed or included!</source>
        <translation>Zaman dilimleri kesişemez veya birbirini içeremez!</translation>
    </message>
</context>
<context>
    <name>FloatingWindow</name>
    <message>
        <source>Kalmora - Floating Window</source>
        <translation>Kalmora - Yüzen pencere</translation>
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
        <translation>Video kanalı SIP ID</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>-Channel</source>
        <translation>-Kanal</translation>
    </message>
    <message>
        <source>Please enter a valid:Video channel SIP ID</source>
        <translation>Lütfen geçerli bir değer girin:Video kanalı SIP ID</translation>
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
        <translation>Alarm girişi SIP ID</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>-Input</source>
        <translation>-Giriş</translation>
    </message>
    <message>
        <source>Please enter a valid:Alarm input SIP ID</source>
        <translation>Lütfen geçerli bir değer girin:Alarm girişi SIP ID</translation>
    </message>
</context>
<context>
    <name>HW_Audio_Board_Input_Widget</name>
    <message>
        <source>Normal infraredlight and pwm whitelight</source>
        <translation>Normal kızılötesi ve PWM beyaz ışık</translation>
    </message>
    <message>
        <source>Normal infraredlight</source>
        <translation>Normal kızılötesi ışık</translation>
    </message>
    <message>
        <source>PWM white light board</source>
        <translation>PWM beyaz ışık kartı</translation>
    </message>
    <message>
        <source>PWM Infrared Light Board</source>
        <translation>PWM kızılötesi ışık kartı</translation>
    </message>
    <message>
        <source>PWM infrared and white light board</source>
        <translation>PWM kızılötesi ve beyaz ışık kartı</translation>
    </message>
    <message>
        <source>Audio input type</source>
        <translation>Ses giriş türü</translation>
    </message>
    <message>
        <source>Light board opening control</source>
        <translation>Işık kartı açma denetimi</translation>
    </message>
    <message>
        <source>Light board type</source>
        <translation>Işık kartı türü</translation>
    </message>
    <message>
        <source>Light board brightness</source>
        <translation>Işık kartı parlaklığı</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>Line-In</source>
        <translation>Hat girişi</translation>
    </message>
    <message>
        <source>Dual Mic</source>
        <translation>Çift mikrofon</translation>
    </message>
    <message>
        <source>Low level</source>
        <translation>Düşük seviye</translation>
    </message>
    <message>
        <source>High level</source>
        <translation>Yüksek seviye</translation>
    </message>
    <message>
        <source>Passive infrared light board</source>
        <translation>Pasif kızılötesi ışık kartı</translation>
    </message>
    <message>
        <source>BMW Warm Light Board</source>
        <translation>BMW sıcak ışık kartı</translation>
    </message>
    <message>
        <source>BMW white light board</source>
        <translation>BMW beyaz ışık kartı</translation>
    </message>
    <message>
        <source>BMW Infrared Light Board</source>
        <translation>BMW kızılötesi ışık kartı</translation>
    </message>
    <message>
        <source>BMW infrared warm light board</source>
        <translation>BMW kızılötesi sıcak ışık kartı</translation>
    </message>
    <message>
        <source>BMW infrared white light board</source>
        <translation>BMW kızılötesi beyaz ışık kartı</translation>
    </message>
    <message>
        <source>No light board</source>
        <translation>Işık kartı yok</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Audio Board Input</source>
        <translation>Ses kartı girişi</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>LivePane</name>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>Saat eşitleme başarılı</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>Cihaz zamanında yanıt vermedi</translation>
    </message>
    <message>
        <source>The device refused the time (error %1).</source>
        <translation>Cihaz saati reddetti (hata %1).</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>Sistem saati eşitlenemedi</translation>
    </message>
</context>
<context>
    <name>LocalVideoReplayWnd</name>
    <message>
        <source>The replay could not move to the chosen time; it plays on from where it is.</source>
        <translation>Oynatma seçilen zamana taşınamadı; bulunduğu yerden devam ediyor.</translation>
    </message>
    <message>
        <source>Capture failed. %1</source>
        <translation>Yakalama başarısız. %1</translation>
    </message>
    <message>
        <source>Current Device:</source>
        <translation>Geçerli cihaz:</translation>
    </message>
    <message>
        <source>Local video</source>
        <translation>Yerel video</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tümü</translation>
    </message>
    <message>
        <source>Timed video</source>
        <translation>Zamanlı kayıt</translation>
    </message>
    <message>
        <source>IO alarm</source>
        <translation>IO alarmı</translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation>Hareket algılama</translation>
    </message>
    <message>
        <source>Audio and video</source>
        <translation>Ses ve video</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>Sub-stream</source>
        <translation>Alt akış</translation>
    </message>
    <message>
        <source>Inquire</source>
        <translation>Sorgula</translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation>Artan sıralama</translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation>Azalan sıralama</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Oynat</translation>
    </message>
    <message>
        <source>Frame skip</source>
        <translation>Kare atla</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Durdur</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Önceki</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Sonraki</translation>
    </message>
    <message>
        <source>multiple</source>
        <translation>Hız</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Görüntü al</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Tam ekran</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>Görünümler</translation>
    </message>
    <message>
        <source>1 / 4 views</source>
        <translation>1 / 4 görünüm</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Ses</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Duraklat</translation>
    </message>
    <message>
        <source>Default group</source>
        <translation>Varsayılan grup</translation>
    </message>
    <message>
        <source>Full screen display</source>
        <translation>Tam ekran gösterim</translation>
    </message>
    <message>
        <source>Standard display</source>
        <translation>Standart gösterim</translation>
    </message>
    <message>
        <source>Browse the catalog</source>
        <translation>Dizine gözat</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Local video playback failed</source>
        <translation>Yerel video oynatılamadı</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Capture failed</source>
        <translation>Görüntü alınamadı</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>Dosya dizini oluşturulamadı</translation>
    </message>
    <message>
        <source>%n file(s) of this day could not be read and were skipped.</source>
        <translation>Bu günün %n dosyası okunamadı ve atlandı.</translation>
    </message>
    <message>
        <source>No record!</source>
        <translation>Kayıt yok!</translation>
    </message>
    <message>
        <source>prompt</source>
        <translation>İpucu</translation>
    </message>
</context>
<context>
    <name>LockScreenWidget</name>
    <message>
        <source>Please enter a password</source>
        <translation>Lütfen şifre girin</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Wrong password, please try again</source>
        <translation>Yanlış şifre, lütfen tekrar deneyin</translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <source>Your login choices could not be saved; the next start does not know them.</source>
        <translation>Giriş tercihleriniz kaydedilemedi; bir sonraki başlatmada bilinmeyecekler.</translation>
    </message>
    <message>
        <source>View Help</source>
        <translation>Yardım</translation>
    </message>
    <message>
        <source>Local user login</source>
        <translation>Yerel giriş</translation>
    </message>
    <message>
        <source>Platform user login</source>
        <translation>Platform girişi</translation>
    </message>
    <message>
        <source>Kalmora App QR code scanning </source>
        <translation>Kalmora App ile QR kodu tarayın </translation>
    </message>
    <message>
        <source>(v8.3.2 and above)</source>
        <translation>(v8.3.2 ve üzeri)</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>Otomatik giriş</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Remember password </source>
        <translation>Şifreyi hatırla </translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Giriş</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Scan code to login</source>
        <translation>Kodu tarayarak giriş</translation>
    </message>
    <message>
        <source>Repair mode</source>
        <translation>Onarım modu</translation>
    </message>
    <message>
        <source>Factory mode</source>
        <translation>Fabrika modu</translation>
    </message>
    <message>
        <source>Kalmora</source>
        <translation>Kalmora</translation>
    </message>
    <message>
        <source>Whether to delete the user information?</source>
        <translation>Kullanıcı bilgileri silinsin mi?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
    <message>
        <source>Cloud UserName</source>
        <translation>Bulut kullanıcı adı</translation>
    </message>
    <message>
        <source>Cloud Password</source>
        <translation>Bulut şifresi</translation>
    </message>
    <message>
        <source>Please enter the cloud platform registration account</source>
        <translation>Bulut hesabınız</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Şifreniz</translation>
    </message>
    <message>
        <source>Login failed and the password was incorrect</source>
        <translation>Giriş başarısız, şifre hatalı</translation>
    </message>
    <message>
        <source>Logining...</source>
        <translation>Giriş yapılıyor...</translation>
    </message>
    <message>
        <source>&lt;u&gt;Rescan QR code&lt;/u&gt;</source>
        <translation>&lt;u&gt;QR kodu yeniden tara&lt;/u&gt;</translation>
    </message>
    <message>
        <source>&lt;u&gt;Scan the code to log in using the APP&lt;/u&gt;</source>
        <translation>&lt;u&gt;Uygulama ile kodu tarayarak giriş&lt;/u&gt;</translation>
    </message>
    <message>
        <source>&lt;u&gt;Login with account and password&lt;/u&gt;</source>
        <translation>&lt;u&gt;Hesap ve şifre ile giriş&lt;/u&gt;</translation>
    </message>
    <message>
        <source>&lt;u&gt;Click to refresh&lt;/u&gt;</source>
        <translation>&lt;u&gt;Yenilemek için tıklayın&lt;/u&gt;</translation>
    </message>
</context>
<context>
    <name>LogoTagline</name>
    <message>
        <source>Video surveillance</source>
        <translation>Video gözetimi</translation>
    </message>
</context>
<context>
    <name>MD_AudioCode_Widget</name>
    <message>
        <source>Audio Encode</source>
        <translation>Ses kodlama</translation>
    </message>
    <message>
        <source>Enable Encode</source>
        <translation>Kodlamayı etkinleştir</translation>
    </message>
    <message>
        <source>Encode Type</source>
        <translation>Kodlama türü</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>Örnekleme hızı</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bit hızı</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
</context>
<context>
    <name>MD_AudioCollect_Widget</name>
    <message>
        <source>Audio Capture</source>
        <translation>Ses yakalama</translation>
    </message>
    <message>
        <source>Capture Volume(1-100)</source>
        <translation>Yakalama ses düzeyi(1-100)</translation>
    </message>
    <message>
        <source>Play Volume(1-100)</source>
        <translation>Oynatma ses düzeyi(1-100)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The volume value must be between 1-100 integers</source>
        <translation>Ses düzeyi 1-100 arasında bir tam sayı olmalı</translation>
    </message>
</context>
<context>
    <name>MD_FillLight_Widget</name>
    <message>
        <source>The light board settings were saved; the light switch settings were not.</source>
        <translation>Işık kartı ayarları kaydedildi; ışık anahtarı ayarları kaydedilmedi.</translation>
    </message>
    <message>
        <source>The light board settings were saved; the light switch settings went unanswered and may or may not be in force.</source>
        <translation>Işık kartı ayarları kaydedildi; ışık anahtarı ayarları yanıtsız kaldı ve geçerli olabilir de olmayabilir de.</translation>
    </message>
    <message>
        <source>Intelligent dougle light</source>
        <translation>Akıllı çift ışık</translation>
    </message>
    <message>
        <source>infrared mode</source>
        <translation>kızılötesi mod</translation>
    </message>
    <message>
        <source>White light mode</source>
        <translation>Beyaz ışık modu</translation>
    </message>
    <message>
        <source>FillLight Set</source>
        <translation>Dolgu ışığı ayarı</translation>
    </message>
    <message>
        <source>LightType</source>
        <translation>Işık türü</translation>
    </message>
    <message>
        <source>LightControl</source>
        <translation>Işık denetimi</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Otomatik</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>LightBrightness</source>
        <translation>Işık parlaklığı</translation>
    </message>
    <message>
        <source>LightSwitch</source>
        <translation>Işık anahtarı</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Otomatik</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>Zamanlı</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Kapalı</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Açık</translation>
    </message>
    <message>
        <source>Turn on early</source>
        <translation>Erken aç</translation>
    </message>
    <message>
        <source>Turn on late</source>
        <translation>Geç aç</translation>
    </message>
    <message>
        <source>Turn off late</source>
        <translation>Geç kapat</translation>
    </message>
    <message>
        <source>Turn off early</source>
        <translation>Erken kapat</translation>
    </message>
    <message>
        <source>Light-on sensitivity</source>
        <translation>Açma hassasiyeti</translation>
    </message>
    <message>
        <source>Light-off sensitivity</source>
        <translation>Kapama hassasiyeti</translation>
    </message>
    <message>
        <source>Turn on time</source>
        <translation>Açma zamanı</translation>
    </message>
    <message>
        <source>Turn off time</source>
        <translation>Kapama zamanı</translation>
    </message>
    <message>
        <source>Light Switch</source>
        <translation>Işık anahtarı</translation>
    </message>
    <message>
        <source>Default parameter</source>
        <translation>Varsayılan parametre</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
</context>
<context>
    <name>MD_MediaPage</name>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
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
        <translation>Medya bilgisi</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Çözünürlük</translation>
    </message>
    <message>
        <source>Encode Format</source>
        <translation>Kodlama biçimi</translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation>Bit hızı denetimi</translation>
    </message>
    <message>
        <source>I Fram Interval</source>
        <translation>I kare aralığı</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bit hızı</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>Kare hızı</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>Ana akış</translation>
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
        <translation>Alt akış</translation>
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
        <translation>Resim yakalama</translation>
    </message>
    <message>
        <source>Snap Capture</source>
        <translation>Anlık yakalama</translation>
    </message>
    <message>
        <source>Picture Source</source>
        <translation>Resim kaynağı</translation>
    </message>
    <message>
        <source>Picture Quality(20-100)</source>
        <translation>Resim kalitesi(20-100)</translation>
    </message>
    <message>
        <source>Capture Speed(1-2)</source>
        <translation>Yakalama hızı(1-2)</translation>
    </message>
    <message>
        <source>P/S</source>
        <translation>Kare/sn</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The value of the image quality must be between the integers of the [20-100]</source>
        <translation>Resim kalitesi [20-100] arasında bir tam sayı olmalı</translation>
    </message>
    <message>
        <source>The value of the snap speed must be between the integers of [1-2]</source>
        <translation>Yakalama hızı [1-2] arasında bir tam sayı olmalı</translation>
    </message>
</context>
<context>
    <name>MD_PrivacyHide_Widget</name>
    <message>
        <source>Clear</source>
        <translation>Temizle</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Left-click and drag to draw the occlusion area, (up to 4 areas) 
Left-click the selected area to cancel the area and reselect</source>
        <translation>Maskeleme alanı çizmek için sol tuşla sürükleyin (en fazla 4 alan)
Seçili alanı iptal edip yeniden seçmek için alana sol tıklayın</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>No mask area is drawn on the picture, so nothing was saved. Draw an area first; Clear removes every mask.</source>
        <translation>Resimde maske alanı çizilmedi, bu yüzden hiçbir şey kaydedilmedi. Önce bir alan çizin; Temizle tüm maskeleri kaldırır.</translation>
    </message>
    <message>
        <source>The mask areas have not been read from the device, so nothing was saved.</source>
        <translation>Maske alanları cihazdan henüz okunmadı, bu yüzden hiçbir şey kaydedilmedi.</translation>
    </message>
</context>
<context>
    <name>MD_TimeTitle_Widget</name>
    <message>
        <source>Time and Title</source>
        <translation>Zaman ve başlık</translation>
    </message>
    <message>
        <source>Show Week</source>
        <translation>Haftanın gününü göster</translation>
    </message>
    <message>
        <source>The length of a line is limited to 30 characters (15 Chinese characters)</source>
        <translation>Bir satır en fazla 30 karakter olabilir (15 Çince karakter)</translation>
    </message>
    <message>
        <source>OSD</source>
        <translation>OSD</translation>
    </message>
    <message>
        <source>Overlap Information</source>
        <translation>Bindirme bilgisi</translation>
    </message>
    <message>
        <source>Time Pos</source>
        <translation>Zaman konumu</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>Zaman biçimi</translation>
    </message>
    <message>
        <source>Title Pos</source>
        <translation>Başlık konumu</translation>
    </message>
    <message>
        <source>Title Message(^split multi-line)</source>
        <translation>Başlık metni(^ çok satırı ayırır)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The time and the title is a must</source>
        <translation>Zaman ve başlık zorunludur</translation>
    </message>
</context>
<context>
    <name>MD_VideoCode_Widget</name>
    <message>
        <source>Tick &quot;Main Stream&quot; to see the main stream here</source>
        <translation>Ana akışı burada görmek için &quot;Ana akış&quot; kutusunu işaretleyin</translation>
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
        <translation>Video kodlama</translation>
    </message>
    <message>
        <source>Encode Format</source>
        <translation>Kodlama biçimi</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Çözünürlük</translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation>Bit hızı denetimi</translation>
    </message>
    <message>
        <source>I Frame Interval</source>
        <translation>I kare aralığı</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bit hızı</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>Kare hızı</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>Alt akış</translation>
    </message>
    <message>
        <source>(1-200)</source>
        <translation>(1-200)</translation>
    </message>
    <message>
        <source>Video Encode Advanced Parameter Setup</source>
        <translation>Video kodlama gelişmiş parametreleri</translation>
    </message>
    <message>
        <source>WDR Setting</source>
        <translation>WDR ayarı</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Başlangıç zamanı</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Bitiş zamanı</translation>
    </message>
    <message>
        <source>Private data</source>
        <translation>Özel veri</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>I frame interval between 1-200</source>
        <translation>I kare aralığı 1-200 arasında olmalı</translation>
    </message>
    <message>
        <source>Main stream bitrate between [%1-%2]</source>
        <translation>Ana akış bit hızı [%1-%2] arasında olmalı</translation>
    </message>
    <message>
        <source>Sub stream bitrate between [%1-%2]</source>
        <translation>Alt akış bit hızı [%1-%2] arasında olmalı</translation>
    </message>
    <message>
        <source>Sub stream framerate can not greater than main stream framerate</source>
        <translation>Alt akış kare hızı ana akıştan büyük olamaz</translation>
    </message>
</context>
<context>
    <name>MD_VideoCollect_Widget</name>
    <message>
        <source>Day Model</source>
        <translation>Gündüz</translation>
    </message>
    <message>
        <source>Night Model</source>
        <translation>Gece</translation>
    </message>
    <message>
        <source>Longest exposure time</source>
        <translation>En uzun pozlama süresi</translation>
    </message>
    <message>
        <source>AE Step</source>
        <translation>AE adımı</translation>
    </message>
    <message>
        <source>AE Tolerance</source>
        <translation>AE toleransı</translation>
    </message>
    <message>
        <source>Exposure mode</source>
        <translation>Pozlama modu</translation>
    </message>
    <message>
        <source>Electronic shutter</source>
        <translation>Elektronik deklanşör</translation>
    </message>
    <message>
        <source>Daytime gain intensity</source>
        <translation>Gündüz kazanç şiddeti</translation>
    </message>
    <message>
        <source>Night gain intensity</source>
        <translation>Gece kazanç şiddeti</translation>
    </message>
    <message>
        <source>AWB Mode</source>
        <translation>AWB modu</translation>
    </message>
    <message>
        <source>AWB Red Gain</source>
        <translation>AWB kırmızı kazancı</translation>
    </message>
    <message>
        <source>AWB Blue Gain</source>
        <translation>AWB mavi kazancı</translation>
    </message>
    <message>
        <source>WDR Mode</source>
        <translation>WDR modu</translation>
    </message>
    <message>
        <source>Strenth Target</source>
        <translation>Güç hedefi</translation>
    </message>
    <message>
        <source>DRC Start Time</source>
        <translation>DRC başlangıç zamanı</translation>
    </message>
    <message>
        <source>DRC End Time</source>
        <translation>DRC bitiş zamanı</translation>
    </message>
    <message>
        <source>IDC Enable</source>
        <translation>IDC etkin</translation>
    </message>
    <message>
        <source>IDC CenterX</source>
        <translation>IDC merkez X</translation>
    </message>
    <message>
        <source>IDC CenterY</source>
        <translation>IDC merkez Y</translation>
    </message>
    <message>
        <source>IDC Ratio</source>
        <translation>IDC oranı</translation>
    </message>
    <message>
        <source>Super black light</source>
        <translation>Süper karanlık ışık</translation>
    </message>
    <message>
        <source>Star light</source>
        <translation>Yıldız ışığı</translation>
    </message>
    <message>
        <source>Through Fog Mode</source>
        <translation>Sis geçirme modu</translation>
    </message>
    <message>
        <source>Advaced config</source>
        <translation>Gelişmiş ayarlar</translation>
    </message>
    <message>
        <source>Video production</source>
        <translation>Video standardı</translation>
    </message>
    <message>
        <source>Brightness(0-255)</source>
        <translation>Parlaklık(0-255)</translation>
    </message>
    <message>
        <source>CB Saturation(0-255)</source>
        <translation>CB doygunluğu(0-255)</translation>
    </message>
    <message>
        <source>CR Saturation(0-255)</source>
        <translation>CR doygunluğu(0-255)</translation>
    </message>
    <message>
        <source>Contrast(0-255)</source>
        <translation>Kontrast(0-255)</translation>
    </message>
    <message>
        <source>Horizon migration(0-16)</source>
        <translation>Yatay kaydırma(0-16)</translation>
    </message>
    <message>
        <source>Vertical migration(0-8)</source>
        <translation>Dikey kaydırma(0-8)</translation>
    </message>
    <message>
        <source>IRCUT Mode</source>
        <translation>IRCUT modu</translation>
    </message>
    <message>
        <source>Color to black</source>
        <translation>Renkliden siyah-beyaza</translation>
    </message>
    <message>
        <source>Black to color</source>
        <translation>Siyah-beyazdan renkliye</translation>
    </message>
    <message>
        <source>IRcut Delay(0-15)</source>
        <translation>IRcut gecikmesi(0-15)</translation>
    </message>
    <message>
        <source>IRcut Delay(1-15)</source>
        <translation>IRcut gecikmesi(1-15)</translation>
    </message>
    <message>
        <source>Start time of Night</source>
        <translation>Gece başlangıç zamanı</translation>
    </message>
    <message>
        <source>End time of Night</source>
        <translation>Gece bitiş zamanı</translation>
    </message>
    <message>
        <source>Saturation(0-255)</source>
        <translation>Doygunluk(0-255)</translation>
    </message>
    <message>
        <source>Sharpness(0-255)</source>
        <translation>Keskinlik(0-255)</translation>
    </message>
    <message>
        <source>Backlight(0-255)</source>
        <translation>Arka ışık(0-255)</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Video biçimi</translation>
    </message>
    <message>
        <source>Night and day</source>
        <translation>Gece ve gündüz</translation>
    </message>
    <message>
        <source>White balance</source>
        <translation>Beyaz dengesi</translation>
    </message>
    <message>
        <source>Automatic exposure white balance</source>
        <translation>Otomatik pozlama beyaz dengesi</translation>
    </message>
    <message>
        <source>Image acquisition mode</source>
        <translation>Görüntü alma modu</translation>
    </message>
    <message>
        <source>Horizon Flip</source>
        <translation>Yatay çevir</translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <translation>Dikey çevir</translation>
    </message>
    <message>
        <source>Corridor Mode</source>
        <translation>Koridor modu</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>IRCut Setting</source>
        <translation>IRCut ayarı</translation>
    </message>
    <message>
        <source>Video Capture</source>
        <translation>Video yakalama</translation>
    </message>
</context>
<context>
    <name>MainChannelManageWidget</name>
    <message>
        <source>CH.</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>device Address</source>
        <translation>cihaz adresi</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Protokol</translation>
    </message>
    <message>
        <source>Channel Names</source>
        <translation>Kanal adları</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Durum</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>Dosya sistemi sürümü</translation>
    </message>
    <message>
        <source>MainChannelManageWidget</source>
        <translation>MainChannelManageWidget</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>Video yönetimi</translation>
    </message>
    <message>
        <source>Searched device</source>
        <translation>Bulunan cihazlar</translation>
    </message>
    <message>
        <source>Search Dev</source>
        <translation>Cihaz ara</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>IP değiştir</translation>
    </message>
    <message>
        <source>Batch Modify</source>
        <translation>Toplu değiştir</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>Cihaz ekle</translation>
    </message>
    <message>
        <source>Add All</source>
        <translation>Tümünü ekle</translation>
    </message>
    <message>
        <source>Added device</source>
        <translation>Eklenen cihazlar</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Düzenle</translation>
    </message>
    <message>
        <source>NVR Network Set</source>
        <translation>NVR ağ ayarı</translation>
    </message>
    <message>
        <source>Modify the Channel</source>
        <translation>Kanalı değiştir</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>bağlı değil</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>bağlanıyor</translation>
    </message>
    <message>
        <source>connection succeed</source>
        <translation>bağlantı başarılı</translation>
    </message>
    <message>
        <source>Connection failed: username or password is error</source>
        <translation>Bağlantı başarısız: kullanıcı adı veya şifre hatalı</translation>
    </message>
    <message>
        <source>Connection failure: network limit</source>
        <translation>Bağlantı başarısız: ağ kısıtlaması</translation>
    </message>
    <message>
        <source>Connection failed: communication error</source>
        <translation>Bağlantı başarısız: iletişim hatası</translation>
    </message>
    <message>
        <source>Connection failed: other errors</source>
        <translation>Bağlantı başarısız: diğer hatalar</translation>
    </message>
    <message>
        <source>Has been disconnected</source>
        <translation>Bağlantı kesildi</translation>
    </message>
    <message>
        <source>Get configuration failed</source>
        <translation>Yapılandırma alınamadı</translation>
    </message>
    <message>
        <source>Disconnected from the network</source>
        <translation>Ağ bağlantısı kesildi</translation>
    </message>
    <message>
        <source>IP conflict</source>
        <translation>IP çakışması</translation>
    </message>
    <message>
        <source>lack of resources</source>
        <translation>kaynak yetersiz</translation>
    </message>
    <message>
        <source>Bit stream exception</source>
        <translation>Akış hatası</translation>
    </message>
    <message>
        <source>main stream disconnect</source>
        <translation>ana akış kesildi</translation>
    </message>
    <message>
        <source>sub stream disconnect</source>
        <translation>alt akış kesildi</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>bilinmiyor</translation>
    </message>
    <message>
        <source>The NVR did not delete the channel.</source>
        <translation>NVR kanalı silmedi.</translation>
    </message>
    <message>
        <source>The NVR did not bind the camera.</source>
        <translation>NVR kamerayı bağlamadı.</translation>
    </message>
    <message>
        <source>It did not answer.</source>
        <translation>Yanıt vermedi.</translation>
    </message>
    <message>
        <source>It answered with error %1.</source>
        <translation>%1 hatasıyla yanıt verdi.</translation>
    </message>
    <message>
        <source>The NVR did not confirm the new address of %1.</source>
        <translation>NVR, %1 için yeni adresi onaylamadı.</translation>
    </message>
    <message>
        <source>The request could not be sent.</source>
        <translation>İstek gönderilemedi.</translation>
    </message>
    <message>
        <source>The NVR did not search for cameras.</source>
        <translation>NVR kamera araması yapmadı.</translation>
    </message>
    <message>
        <source>The NVR did not send its channel list: the channels shown may be out of date.</source>
        <translation>NVR kanal listesini göndermedi: gösterilen kanallar güncel olmayabilir.</translation>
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
        <translation>İpucu</translation>
    </message>
    <message>
        <source>The current graphics card performance may be too low, hardware acceleration has been disabled</source>
        <translation>Ekran kartı performansı yetersiz olabilir, donanım hızlandırma devre dışı bırakıldı</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>No video preview permission</source>
        <translation>Video önizleme yetkisi yok</translation>
    </message>
    <message>
        <source>This channel is already being previewed in another window; drag that window to move it</source>
        <translation>Bu kanal zaten başka bir pencerede önizleniyor; taşımak için o pencereyi sürükleyin</translation>
    </message>
    <message>
        <source>The device is offline and cannot be previewed</source>
        <translation>Cihaz çevrimdışı, önizlenemiyor</translation>
    </message>
</context>
<context>
    <name>MainViewConsoleForm</name>
    <message>
        <source>
Current scheme:</source>
        <translation>
Geçerli plan:</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Tam ekran</translation>
    </message>
    <message>
        <source>Custom display</source>
        <translation>Özel gösterim</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>Tümünü durdur</translation>
    </message>
    <message>
        <source>Configure the patrol scheme</source>
        <translation>Devriye planını yapılandır</translation>
    </message>
    <message>
        <source>Start Patrol</source>
        <translation>Devriyeyi başlat</translation>
    </message>
    <message>
        <source>Start Elect Zoom</source>
        <translation>Dijital yakınlaştırmayı başlat</translation>
    </message>
    <message>
        <source>One-click Capture</source>
        <translation>Tek tıkla görüntü al</translation>
    </message>
    <message>
        <source>One click start recording</source>
        <translation>Tek tıkla kaydı başlat</translation>
    </message>
    <message>
        <source>Patroling...</source>
        <translation>Devriye sürüyor...</translation>
    </message>
    <message>
        <source>call</source>
        <translation>çağır</translation>
    </message>
    <message>
        <source>Floating Window</source>
        <translation>Yüzen pencere</translation>
    </message>
    <message>
        <source>1 Screen</source>
        <translation>1 ekran</translation>
    </message>
    <message>
        <source>4 Screen</source>
        <translation>4 ekran</translation>
    </message>
    <message>
        <source>9 Screen</source>
        <translation>9 ekran</translation>
    </message>
    <message>
        <source>16 Screen</source>
        <translation>16 ekran</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Daha fazla</translation>
    </message>
    <message>
        <source>Paved display</source>
        <translation>Döşeli gösterim</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation>Kayıt süresi çok kısa. Lütfen 10 saniye sonra durdurun</translation>
    </message>
    <message>
        <source>One click stop recording</source>
        <translation>Tek tıkla kaydı durdur</translation>
    </message>
    <message>
        <source>The snap has been executed</source>
        <translation>Anlık görüntü alındı</translation>
    </message>
    <message>
        <source>Stop Elect Zoom</source>
        <translation>Dijital yakınlaştırmayı durdur</translation>
    </message>
    <message>
        <source>Stop Patrol</source>
        <translation>Devriyeyi durdur</translation>
    </message>
    <message>
        <source>%1 of %2 snapshots were taken; the others could not be written</source>
        <translation>%2 anlık görüntüden %1 alındı; diğerleri yazılamadı</translation>
    </message>
    <message>
        <source>No snapshot was taken: the pictures could not be written</source>
        <translation>Anlık görüntü alınmadı: resimler yazılamadı</translation>
    </message>
    <message>
        <source>No snapshot was taken: no window is playing</source>
        <translation>Anlık görüntü alınmadı: oynatılan pencere yok</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>The downloaded installer failed its check (%1); %2 is not the client's own download and was left as it is. The client keeps running.</source>
        <translation>İndirilen yükleyici denetimden geçemedi (%1); %2 istemcinin kendi indirmesi değil ve olduğu gibi bırakıldı. İstemci çalışmaya devam ediyor.</translation>
    </message>
    <message>
        <source>The choice to ignore this version could not be saved; the next start offers it again.</source>
        <translation>Bu sürümü yoksayma tercihi kaydedilemedi; bir sonraki başlatmada yeniden önerilecek.</translation>
    </message>
    <message>
        <source>The automatic login could not be turned off, so the next start may log in again.</source>
        <translation>Otomatik oturum açma kapatılamadı, bu nedenle bir sonraki başlatmada yeniden oturum açılabilir.</translation>
    </message>
    <message>
        <source>The stored device list could not be read, so no devices are shown. The stored devices are kept as they are.</source>
        <translation>Kayıtlı cihaz listesi okunamadı, bu nedenle hiçbir cihaz gösterilmiyor. Kayıtlı cihazlar olduğu gibi korunuyor.</translation>
    </message>
    <message>
        <source>The devices found could not be saved on this computer and were not added.</source>
        <translation>Bulunan cihazlar bu bilgisayara kaydedilemedi ve eklenmedi.</translation>
    </message>
    <message>
        <source>%1 of the devices found could not be saved on this computer and were not added.</source>
        <translation>Bulunan cihazlardan %1 tanesi bu bilgisayara kaydedilemedi ve eklenmedi.</translation>
    </message>
    <message>
        <source>More features</source>
        <translation>Diğer işlevler</translation>
    </message>
    <message>
        <source>Not Logged In</source>
        <translation>Giriş yapılmadı</translation>
    </message>
    <message>
        <source>Boot Automatic</source>
        <translation>Açılışta başlat</translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation>Ekranı kilitle</translation>
    </message>
    <message>
        <source>Change user</source>
        <translation>Kullanıcı değiştir</translation>
    </message>
    <message>
        <source>modify local password</source>
        <translation>Yerel şifreyi değiştir</translation>
    </message>
    <message>
        <source>Clipvane</source>
        <translation>Clipvane</translation>
    </message>
    <message>
        <source>login local account</source>
        <translation>Yerel hesapla giriş</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Çıkış yap</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <source>(New Version)</source>
        <translation>(Yeni sürüm)</translation>
    </message>
    <message>
        <source>Aging time reset succeed</source>
        <translation>Yaşlanma süresi sıfırlandı</translation>
    </message>
    <message>
        <source>Aging time reset failed</source>
        <translation>Yaşlanma süresi sıfırlanamadı</translation>
    </message>
    <message>
        <source>Get aging time failed</source>
        <translation>Yaşlanma süresi alınamadı</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Factory reset succeed</source>
        <translation>Fabrika ayarlarına döndürüldü</translation>
    </message>
    <message>
        <source>Factory reset failed(Failed to get the serial number)</source>
        <translation>Fabrika ayarlarına dönülemedi(seri numarası alınamadı)</translation>
    </message>
    <message>
        <source>Factory reset failed</source>
        <translation>Fabrika ayarlarına dönülemedi</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Login status is invalid, please login again and use</source>
        <translation>Oturum geçersiz, lütfen yeniden giriş yapın</translation>
    </message>
    <message>
        <source>Login again</source>
        <translation>Yeniden giriş</translation>
    </message>
    <message>
        <source>The client could not be set to start with the system.</source>
        <translation>İstemci sistemle birlikte başlayacak şekilde ayarlanamadı.</translation>
    </message>
    <message>
        <source>The client&apos;s start with the system could not be turned off.</source>
        <translation>İstemcinin sistemle birlikte başlaması kapatılamadı.</translation>
    </message>
    <message>
        <source>Clipvane could not be started (%1).</source>
        <translation>Clipvane başlatılamadı (%1).</translation>
    </message>
    <message>
        <source>The device did not send its configuration. Please try again.</source>
        <translation>Cihaz yapılandırmasını göndermedi. Lütfen tekrar deneyin.</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>Cihaz zamanında yanıt vermedi</translation>
    </message>
    <message>
        <source>Clear function code succeed</source>
        <translation>İşlev kodu temizlendi</translation>
    </message>
    <message>
        <source>Clear function code failed</source>
        <translation>İşlev kodu temizlenemedi</translation>
    </message>
    <message>
        <source>The clear function is not supported</source>
        <translation>Temizleme işlevi desteklenmiyor</translation>
    </message>
    <message>
        <source>Strategy Choice</source>
        <translation>Strateji seçimi</translation>
    </message>
    <message>
        <source>Please select a strategy:</source>
        <translation>Lütfen bir strateji seçin:</translation>
    </message>
    <message>
        <source>%1 devices in the group already exist in other policies. </source>
        <translation>Gruptaki %1 cihaz başka stratejilerde zaten var. </translation>
    </message>
    <message>
        <source>If you continue to enable all videos, conflicting devices in other policies will be removed</source>
        <translation>Tüm kayıtları başlatmaya devam ederseniz, çakışan cihazlar diğer stratejilerden kaldırılır</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Devam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>The device in the policy has reached the upper limit(%1)</source>
        <translation>Stratejideki cihaz sayısı üst sınıra ulaştı(%1)</translation>
    </message>
    <message>
        <source>Group Choice</source>
        <translation>Grup seçimi</translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation>Lütfen bir grup seçin:</translation>
    </message>
    <message>
        <source>Currently downloading, do you want to end the download and jump to the interface?</source>
        <translation>İndirme sürüyor, indirme sonlandırılıp sayfaya geçilsin mi?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hayır</translation>
    </message>
    <message>
        <source>RepairMode
%1</source>
        <translation>Onarım modu
%1</translation>
    </message>
    <message>
        <source>Main View</source>
        <translation>Ana görünüm</translation>
    </message>
    <message>
        <source>Device Manage</source>
        <translation>Cihaz yönetimi</translation>
    </message>
    <message>
        <source>Local Video Playback</source>
        <translation>Yerel video oynatma</translation>
    </message>
    <message>
        <source>Device Video Playback</source>
        <translation>Cihaz video oynatma</translation>
    </message>
    <message>
        <source>Record Schedule</source>
        <translation>Kayıt planı</translation>
    </message>
    <message>
        <source>Sys.Setting</source>
        <translation>Sistem ayarları</translation>
    </message>
    <message>
        <source>There are different network segment, modify these device&apos;s IP?</source>
        <translation>Farklı ağ segmentinde cihazlar var, IP&apos;leri değiştirilsin mi?</translation>
    </message>
    <message>
        <source>modify different network segment devices</source>
        <translation>farklı ağ segmentindeki cihazları değiştir</translation>
    </message>
    <message>
        <source>modify conflict ip devices</source>
        <translation>IP çakışan cihazları değiştir</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>Yükselt</translation>
    </message>
    <message>
        <source>The downloaded installer failed its check and was deleted (%1). The client keeps running.</source>
        <translation>İndirilen yükleyici denetimden geçemedi ve silindi (%1). İstemci çalışmaya devam ediyor.</translation>
    </message>
    <message>
        <source>The new version was downloaded and checked, but its installer cannot be started here (%1). The client keeps running. The checked installer is:
%2</source>
        <translation>Yeni sürüm indirildi ve denetlendi, ancak yükleyicisi burada başlatılamıyor (%1). İstemci çalışmaya devam ediyor. Denetlenen yükleyici:
%2</translation>
    </message>
    <message>
        <source>The installer could not be started. The client keeps running. The checked installer is:
%1</source>
        <translation>Yükleyici başlatılamadı. İstemci çalışmaya devam ediyor. Denetlenen yükleyici:
%1</translation>
    </message>
    <message>
        <source>These devices kept their address: %1</source>
        <translation>Bu cihazlar adreslerini korudu: %1</translation>
    </message>
    <message>
        <source>The device list could not be read whole; the devices not in it are kept</source>
        <translation>Cihaz listesi tam okunamadı; listede olmayan cihazlar korundu</translation>
    </message>
    <message>
        <source>%1 (cloud not reachable)</source>
        <translation>%1 (buluta ulaşılamıyor)</translation>
    </message>
    <message>
        <source>%1 (sign-in no longer valid)</source>
        <translation>%1 (oturum artık geçerli değil)</translation>
    </message>
    <message>
        <source>The cloud no longer accepts this sign-in. Please sign in again.</source>
        <translation>Bulut bu oturumu artık kabul etmiyor. Lütfen yeniden oturum açın.</translation>
    </message>
    <message>
        <source>The cloud cannot be reached. The cloud devices stay; they come back by themselves when the cloud answers again.</source>
        <translation>Buluta ulaşılamıyor. Bulut cihazları korunuyor; bulut yeniden yanıt verdiğinde kendiliğinden geri gelirler.</translation>
    </message>
    <message>
        <source>The cloud answers again.</source>
        <translation>Bulut yeniden yanıt veriyor.</translation>
    </message>
    <message>
        <source>The device list could not be refreshed; the devices shown are kept</source>
        <translation>Cihaz listesi yenilenemedi; gösterilen cihazlar korundu</translation>
    </message>
    <message>
        <source>The device list could not be saved on this computer</source>
        <translation>Cihaz listesi bu bilgisayara kaydedilemedi</translation>
    </message>
    <message>
        <source>Devices no longer in the account could not be removed from this computer; the next device list tries again</source>
        <translation>Artık hesapta olmayan cihazlar bu bilgisayardan kaldırılamadı; sonraki cihaz listesi yeniden deneyecek</translation>
    </message>
    <message>
        <source>and %1 more (see the details)</source>
        <translation>ve %1 tane daha (ayrıntılara bakın)</translation>
    </message>
    <message>
        <source>The program ended while it recorded. These recordings are kept and play up to that moment:
%1</source>
        <translation>Program kayıt yaparken sona erdi. Bu kayıtlar saklandı ve o ana kadar oynatılabilir:
%1</translation>
    </message>
    <message>
        <source>The program ended while it recorded, and the list of its recordings could not be read (it is kept as %1). Its recordings are kept in the video folder %2 and play up to that moment.</source>
        <translation>Program kayıt yaparken sona erdi ve kayıtlarının listesi okunamadı (%1 olarak saklandı). Kayıtları %2 video klasöründe saklanır ve o ana kadar oynatılabilir.</translation>
    </message>
    <message>
        <source>These files were found where previews of those recordings were, and are not previews; their names were taken meanwhile, so they are kept in %1:
%2</source>
        <translation>Bu dosyalar o kayıtların önizlemelerinin yerinde bulundu ve önizleme değil; adları bu arada alındığı için %1 içinde saklanıyor:
%2</translation>
    </message>
</context>
<context>
    <name>MainWindowClass</name>
    <message>
        <source>Picture</source>
        <translation>Resim</translation>
    </message>
</context>
<context>
    <name>MainviewDeviceList</name>
    <message>
        <source>Refresh list</source>
        <translation>Listeyi yenile</translation>
    </message>
    <message>
        <source>Add group</source>
        <translation>Grup ekle</translation>
    </message>
    <message>
        <source>NewGroupName</source>
        <translation>Yeni grup</translation>
    </message>
    <message>
        <source>Open all video preview</source>
        <translation>Tüm önizlemeleri aç</translation>
    </message>
    <message>
        <source>Close all video preview</source>
        <translation>Tüm önizlemeleri kapat</translation>
    </message>
    <message>
        <source>Cloud sort</source>
        <translation>Bulut sıralaması</translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation>Artan sıralama</translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation>Azalan sıralama</translation>
    </message>
    <message>
        <source>Open all video record</source>
        <translation>Tüm kayıtları başlat</translation>
    </message>
    <message>
        <source>Close all video record</source>
        <translation>Tüm kayıtları durdur</translation>
    </message>
    <message>
        <source>Rename the group</source>
        <translation>Grubu yeniden adlandır</translation>
    </message>
    <message>
        <source>Delete the group</source>
        <translation>Grubu sil</translation>
    </message>
    <message>
        <source>Group Switch</source>
        <translation>Grup değiştir</translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation>Lütfen bir grup seçin:</translation>
    </message>
    <message>
        <source>Factory hardware restored</source>
        <translation>Donanım fabrika ayarları geri yüklendi</translation>
    </message>
    <message>
        <source>HWDefRecovery</source>
        <translation>HWDefRecovery</translation>
    </message>
    <message>
        <source>Rename device</source>
        <translation>Cihazı yeniden adlandır</translation>
    </message>
    <message>
        <source>Rename NVR channel</source>
        <translation>NVR kanalını yeniden adlandır</translation>
    </message>
    <message>
        <source>Remote configuration</source>
        <translation>Uzaktan yapılandırma</translation>
    </message>
    <message>
        <source>Video Manage</source>
        <translation>Kayıt yönetimi</translation>
    </message>
    <message>
        <source>Delete device</source>
        <translation>Cihazı sil</translation>
    </message>
    <message>
        <source>Switch groups</source>
        <translation>Grup değiştir</translation>
    </message>
    <message>
        <source>Reboot device</source>
        <translation>Cihazı yeniden başlat</translation>
    </message>
    <message>
        <source>Restore factory</source>
        <translation>Fabrika ayarları</translation>
    </message>
    <message>
        <source>Reset the aging time</source>
        <translation>Yaşlanma süresini sıfırla</translation>
    </message>
    <message>
        <source>Clear Function Code</source>
        <translation>İşlev kodunu temizle</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>The group has been added!</source>
        <translation>Grup eklendi!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The group could not be saved.</source>
        <translation>Grup kaydedilemedi.</translation>
    </message>
    <message>
        <source>The group&apos;s preview state could not be saved.</source>
        <translation>Grubun önizleme durumu kaydedilemedi.</translation>
    </message>
    <message>
        <source>The group&apos;s recording state could not be saved.</source>
        <translation>Grubun kayıt durumu kaydedilemedi.</translation>
    </message>
    <message>
        <source>This group already exists!</source>
        <translation>Bu grup zaten mevcut!</translation>
    </message>
    <message>
        <source>The group could not be renamed.</source>
        <translation>Grup yeniden adlandırılamadı.</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Delete the group &quot;%1&quot; and all its devices?</source>
        <translation>&quot;%1&quot; grubu ve tüm cihazları silinsin mi?</translation>
    </message>
    <message>
        <source>The devices of the group could not be deleted.</source>
        <translation>Grubun cihazları silinemedi.</translation>
    </message>
    <message>
        <source>The group could not be deleted.</source>
        <translation>Grup silinemedi.</translation>
    </message>
    <message>
        <source>The device could not be moved.</source>
        <translation>Cihaz taşınamadı.</translation>
    </message>
    <message>
        <source>The name could not be saved.</source>
        <translation>Ad kaydedilemedi.</translation>
    </message>
    <message>
        <source>No video preview permission</source>
        <translation>Video önizleme yetkisi yok</translation>
    </message>
    <message>
        <source>Delete the device &quot;%1&quot;?</source>
        <translation>&quot;%1&quot; cihazı silinsin mi?</translation>
    </message>
    <message>
        <source>The device is no longer in the device list.</source>
        <translation>Cihaz artık cihaz listesinde değil.</translation>
    </message>
    <message>
        <source>The device could not be deleted.</source>
        <translation>Cihaz silinemedi.</translation>
    </message>
    <message>
        <source>Are you sure to reboot the device?</source>
        <translation>Cihazı yeniden başlatmak istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>The reboot command could not be sent.</source>
        <translation>Yeniden başlatma komutu gönderilemedi.</translation>
    </message>
    <message>
        <source>The reboot command was sent.</source>
        <translation>Yeniden başlatma komutu gönderildi.</translation>
    </message>
    <message>
        <source>Are you sure to restore the factory settings? The device restarts.</source>
        <translation>Fabrika ayarlarına dönmek istediğinizden emin misiniz? Cihaz yeniden başlar.</translation>
    </message>
    <message>
        <source>The factory reset command could not be sent.</source>
        <translation>Fabrika ayarı komutu gönderilemedi.</translation>
    </message>
    <message>
        <source>The factory reset command was sent.</source>
        <translation>Fabrika ayarı komutu gönderildi.</translation>
    </message>
    <message>
        <source>Is the default recovery of hardware parameters?</source>
        <translation>Donanım parametreleri varsayılana döndürülsün mü?</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Reseting...</source>
        <translation>Sıfırlanıyor...</translation>
    </message>
    <message>
        <source>The device has the face recognition function code, please confirm</source>
        <translation>Cihazda yüz tanıma işlev kodu var, lütfen onaylayın</translation>
    </message>
    <message>
        <source>The device has the license plate function code, please confirm</source>
        <translation>Cihazda plaka tanıma işlev kodu var, lütfen onaylayın</translation>
    </message>
    <message>
        <source>The recovery command was sent.</source>
        <translation>Geri yükleme komutu gönderildi.</translation>
    </message>
    <message>
        <source>Are you sure to reset the aging time?</source>
        <translation>Yaşlanma süresini sıfırlamak istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>The device does not support this function.</source>
        <translation>Cihaz bu işlevi desteklemiyor.</translation>
    </message>
    <message>
        <source>Are you sure to clear fuction code?</source>
        <translation>İşlev kodunu temizlemek istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>The device did not take the request.</source>
        <translation>Cihaz isteği kabul etmedi.</translation>
    </message>
    <message>
        <source>No PTZ control permission</source>
        <translation>PTZ denetim yetkisi yok</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Ara</translation>
    </message>
    <message>
        <source>Unable to connect to server</source>
        <translation>Sunucuya bağlanılamıyor</translation>
    </message>
    <message>
        <source>PTZ Control</source>
        <translation>PTZ denetimi</translation>
    </message>
    <message>
        <source>Device List</source>
        <translation>Cihaz listesi</translation>
    </message>
    <message>
        <source>Local Device</source>
        <translation>Yerel cihaz</translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation>Bulut cihazı</translation>
    </message>
    <message>
        <source>login cloud account
manage cloud devices</source>
        <translation>bulut hesabına giriş
bulut cihazlarını yönet</translation>
    </message>
    <message>
        <source>login local account
manage local devices</source>
        <translation>yerel hesaba giriş
yerel cihazları yönet</translation>
    </message>
    <message>
        <source>The device is being awakened from sleep mode, 
Please wait.</source>
        <translation>Cihaz uyku modundan uyandırılıyor,
lütfen bekleyin.</translation>
    </message>
    <message>
        <source>Select a playing window to control its PTZ</source>
        <translation>PTZ kontrolü için oynatılan bir pencere seçin</translation>
    </message>
    <message>
        <source>This camera does not support PTZ</source>
        <translation>Bu kamera PTZ desteklemiyor</translation>
    </message>
    <message>
        <source>This channel does not support PTZ</source>
        <translation>Bu kanal PTZ desteklemiyor</translation>
    </message>
    <message>
        <source>The device did not take the new name &quot;%1&quot;.</source>
        <translation>Cihaz yeni &quot;%1&quot; adını kabul etmedi.</translation>
    </message>
</context>
<context>
    <name>MainviewPTZWidget</name>
    <message>
        <source>Only the zoom of this camera can be controlled</source>
        <translation>Bu kamerada yalnızca yakınlaştırma kontrol edilebilir</translation>
    </message>
    <message>
        <source>Upper left</source>
        <translation>Sol üst</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Yukarı</translation>
    </message>
    <message>
        <source>Upper right</source>
        <translation>Sağ üst</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Sol</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Otomatik</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Sağ</translation>
    </message>
    <message>
        <source>Left lower</source>
        <translation>Sol alt</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Aşağı</translation>
    </message>
    <message>
        <source>Low right</source>
        <translation>Sağ alt</translation>
    </message>
    <message>
        <source>Exposure+</source>
        <translation>Pozlama+</translation>
    </message>
    <message>
        <source>Exposure-</source>
        <translation>Pozlama-</translation>
    </message>
    <message>
        <source>Focus+</source>
        <translation>Odak+</translation>
    </message>
    <message>
        <source>Focus-</source>
        <translation>Odak-</translation>
    </message>
    <message>
        <source>Aperture+</source>
        <translation>Diyafram+</translation>
    </message>
    <message>
        <source>Aperture-</source>
        <translation>Diyafram-</translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation>Ön ayar noktası</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Yörünge</translation>
    </message>
    <message>
        <source>cruise</source>
        <translation>devriye</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Gelişmiş</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>İpucu</translation>
    </message>
</context>
<context>
    <name>MainviewVideoWidget</name>
    <message>
        <source>Failure! %1</source>
        <translation>Başarısız! %1</translation>
    </message>
    <message>
        <source>No file was written.</source>
        <translation>Hiçbir dosya yazılmadı.</translation>
    </message>
    <message>
        <source>The connection to the device was lost; the talkback ended.</source>
        <translation>Cihazla bağlantı koptu; konuşma sona erdi.</translation>
    </message>
    <message>
        <source>Sign in to the cloud to play this channel</source>
        <translation>Bu kanalı oynatmak için buluta giriş yapın</translation>
    </message>
    <message>
        <source>The NVR refused the login: this channel cannot play</source>
        <translation>NVR oturum açmayı reddetti: bu kanal oynatılamıyor</translation>
    </message>
    <message>
        <source>The NVR is offline: this channel plays once it is online</source>
        <translation>NVR çevrimdışı: bu kanal NVR çevrimiçi olduğunda oynatılır</translation>
    </message>
    <message>
        <source>Waiting for the NVR to report its channels</source>
        <translation>NVR&apos;nin kanallarını bildirmesi bekleniyor</translation>
    </message>
    <message>
        <source>The NVR no longer has this channel</source>
        <translation>NVR&apos;de artık bu kanal yok</translation>
    </message>
    <message>
        <source>Failed to open the talkback!</source>
        <translation>Karşılıklı konuşma açılamadı!</translation>
    </message>
    <message>
        <source>The microphone could not be opened; the talkback was closed.</source>
        <translation>Mikrofon açılamadı; interkom kapatıldı.</translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation>Karşılıklı konuşma kapatılamadı!</translation>
    </message>
    <message>
        <source>Failure!</source>
        <translation>Başarısız!</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Recording stopped (%1): %2. The files play up to that moment.</source>
        <translation>Kayıt durdu (%1): %2. Dosyalar o ana kadar oynatılabilir.</translation>
    </message>
    <message>
        <source>Recording could not start (%1): %2. No file was written.</source>
        <translation>Kayıt başlatılamadı (%1): %2. Hiçbir dosya yazılmadı.</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 ve %2 tane daha</translation>
    </message>
    <message>
        <source>Recording stopped (%1): its folder was moved or removed. The results say where each file is now.</source>
        <translation>Kayıt durdu (%1): klasörü taşındı veya silindi. Sonuçlar her dosyanın şimdi nerede olduğunu gösterir.</translation>
    </message>
    <message>
        <source>Recording stopped (%1): its folder was moved to another drive or removed while it was written, with the files written so far.</source>
        <translation>Kayıt durdu (%1): klasörü yazılırken başka bir sürücüye taşındı ya da silindi; şimdiye kadar yazılan dosyalar da onunla birlikte.</translation>
    </message>
    <message>
        <source>Recording interrupted (%1): the connection to the device was lost. The files so far are saved and listed when the recording ends; it goes on in a new file when the device is back.</source>
        <translation>Kayıt kesildi (%1): cihazla bağlantı koptu. Şimdiye kadarki dosyalar kaydedildi ve kayıt bittiğinde listelenir; cihaz geri geldiğinde kayıt yeni bir dosyada devam eder.</translation>
    </message>
    <message>
        <source>Recording interrupted (%1): no picture comes from the device. The files so far are saved and listed when the recording ends; it goes on in a new file when pictures come back.</source>
        <translation>Kayıt kesildi (%1): cihazdan görüntü gelmiyor. Şimdiye kadarki dosyalar kaydedildi ve kayıt bittiğinde listelenir; görüntü geri geldiğinde kayıt yeni bir dosyada devam eder.</translation>
    </message>
    <message>
        <source>%1 is no longer there: its folder was moved or removed.</source>
        <translation>%1 artık orada değil: klasörü taşındı veya silindi.</translation>
    </message>
    <message>
        <source>%1 is no longer there: its folder was moved to another drive or removed while it was written.</source>
        <translation>%1 artık orada değil: klasörü yazılırken başka bir sürücüye taşındı ya da silindi.</translation>
    </message>
</context>
<context>
    <name>ModeTips</name>
    <message>
        <source>The current mode is repair mode. Non-professional operations may cause equipment errors. Please choose the operating mode carefully.(repair mode cannot log in to the cloud platform)</source>
        <translation>Geçerli mod onarım modudur. Uzman olmayan işlemler cihaz hatalarına yol açabilir. Lütfen çalışma modunu dikkatle seçin.(onarım modunda bulut platformuna giriş yapılamaz)</translation>
    </message>
    <message>
        <source>Do not remind again</source>
        <translation>Bir daha hatırlatma</translation>
    </message>
    <message>
        <source>Repair mode</source>
        <translation>Onarım modu</translation>
    </message>
    <message>
        <source>Return to normal mode</source>
        <translation>Normal moda dön</translation>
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
        <translation>Toplu IP değiştir</translation>
    </message>
    <message>
        <source>Start IP</source>
        <translation>Başlangıç IP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Alt ağ maskesi</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Ağ geçidi</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>The IP address can not be null</source>
        <translation>IP adresi boş olamaz</translation>
    </message>
    <message>
        <source>The Subnet mask can not be null</source>
        <translation>Alt ağ maskesi boş olamaz</translation>
    </message>
    <message>
        <source>The Gateway can not be null</source>
        <translation>Ağ geçidi boş olamaz</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP adresi ağ geçidiyle aynı</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP ile alt ağ maskesi uyumsuz, eski ayarlar kullanılıyor!</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>IP adresi geçersiz</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Geçersiz giriş</translation>
    </message>
    <message>
        <source>Modifying device&apos;s IP</source>
        <translation>Cihaz IP&apos;si değiştiriliyor</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Toplam</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Bitti</translation>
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
        <translation>IP adresini değiştir</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP adresi</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Alt ağ maskesi</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Ağ geçidi</translation>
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
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Modify IP-</source>
        <translation>IP değiştir-</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP adresi boş olamaz</translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation>Alt ağ maskesi boş olamaz</translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation>Ağ geçidi boş olamaz</translation>
    </message>
    <message>
        <source>The DNS1 can not be empty</source>
        <translation>DNS1 boş olamaz</translation>
    </message>
    <message>
        <source>The DNS2 can not be empty</source>
        <translation>DNS2 boş olamaz</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP adresi ağ geçidiyle aynı</translation>
    </message>
    <message>
        <source>The input IP address has been assigned to the device</source>
        <translation>Girilen IP adresi zaten bir cihaza atanmış</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP ile alt ağ maskesi uyumsuz, eski ayarlar kullanılıyor!</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>IP adresi geçersiz</translation>
    </message>
    <message>
        <source>The device did not take the new settings</source>
        <translation>Cihaz yeni ayarları kabul etmedi</translation>
    </message>
</context>
<context>
    <name>MouseMonitor</name>
    <message>
        <source>Currently no operation, in order to save device power or 4G data,
will stop playing after %1 seconds</source>
        <translation>Şu an işlem yok; cihaz pilini veya 4G verisini korumak için
oynatma %1 saniye sonra durdurulacak</translation>
    </message>
    <message>
        <source>No operation.To save device power or 4G traffic,
 stop playing</source>
        <translation>İşlem yok. Cihaz pilini veya 4G trafiğini korumak için
oynatma durduruldu</translation>
    </message>
</context>
<context>
    <name>NW_ADSL_Widget</name>
    <message>
        <source>ADSL Setup</source>
        <translation>ADSL ayarı</translation>
    </message>
    <message>
        <source>User account</source>
        <translation>Kullanıcı hesabı</translation>
    </message>
    <message>
        <source>Start-up ADSL</source>
        <translation>ADSL&apos;yi etkinleştir</translation>
    </message>
    <message>
        <source>User password</source>
        <translation>Kullanıcı şifresi</translation>
    </message>
    <message>
        <source>Confirm the password</source>
        <translation>Şifreyi onayla</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Two cipher inconsistencies</source>
        <translation>İki şifre uyuşmuyor</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>NW_DDNS_Widget</name>
    <message>
        <source>DDNS Setup</source>
        <translation>DDNS ayarı</translation>
    </message>
    <message>
        <source>Start-up DDNS</source>
        <translation>DDNS&apos;yi etkinleştir</translation>
    </message>
    <message>
        <source>DDNS</source>
        <translation>DDNS</translation>
    </message>
    <message>
        <source>DDNS server</source>
        <translation>DDNS sunucusu</translation>
    </message>
    <message>
        <source>DDNS domain name</source>
        <translation>DDNS alan adı</translation>
    </message>
    <message>
        <source>Update time</source>
        <translation>Güncelleme aralığı</translation>
    </message>
    <message>
        <source>User account</source>
        <translation>Kullanıcı hesabı</translation>
    </message>
    <message>
        <source>User password</source>
        <translation>Kullanıcı şifresi</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>Şifreyi onayla</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>success</source>
        <translation>başarılı</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>NW_Ethernet_Widget</name>
    <message>
        <source>MAC Address</source>
        <translation>MAC adresi</translation>
    </message>
    <message>
        <source>ALL NET Connect</source>
        <translation>Tüm ağlar</translation>
    </message>
    <message>
        <source>DHCP Function</source>
        <translation>DHCP işlevi</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP adresi</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Ağ geçidi</translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation>Alt ağ maskesi</translation>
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
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Ethernet Setup</source>
        <translation>Ethernet ayarı</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Illegal mac address</source>
        <translation>Geçersiz MAC adresi</translation>
    </message>
    <message>
        <source>Illegal IP address</source>
        <translation>Geçersiz IP adresi</translation>
    </message>
    <message>
        <source>Illegal subnet mask</source>
        <translation>Geçersiz alt ağ maskesi</translation>
    </message>
    <message>
        <source>Illegal gateway address</source>
        <translation>Geçersiz ağ geçidi adresi</translation>
    </message>
    <message>
        <source>IP, Gateway and Subnet mask is inconsistent</source>
        <translation>IP, ağ geçidi ve alt ağ maskesi uyumsuz</translation>
    </message>
    <message>
        <source>Illegal dns1</source>
        <translation>Geçersiz DNS1</translation>
    </message>
    <message>
        <source>Illegal dns2</source>
        <translation>Geçersiz DNS2</translation>
    </message>
    <message>
        <source>MTU can only be between 576 and 1500</source>
        <translation>MTU yalnızca 576 ile 1500 arasında olabilir</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
</context>
<context>
    <name>NW_GB28181_Widget</name>
    <message>
        <source>Enable</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>main stream</source>
        <translation>ana akış</translation>
    </message>
    <message>
        <source>sub stream</source>
        <translation>alt akış</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>GB28181 Setup</source>
        <translation>GB28181 ayarı</translation>
    </message>
    <message>
        <source>Local Port</source>
        <translation>Yerel port</translation>
    </message>
    <message>
        <source>Server ID</source>
        <translation>Sunucu ID</translation>
    </message>
    <message>
        <source>Server Domain</source>
        <translation>Sunucu alanı</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>Sunucu IP</translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation>Sunucu portu</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Password Again</source>
        <translation>Şifre tekrar</translation>
    </message>
    <message>
        <source>Registration Period</source>
        <translation>Kayıt süresi</translation>
    </message>
    <message>
        <source>Heartbeat Cycle</source>
        <translation>Kalp atışı aralığı</translation>
    </message>
    <message>
        <source>Max Heartbeat Times</source>
        <translation>En fazla kalp atışı</translation>
    </message>
    <message>
        <source>Code Stream Index</source>
        <translation>Akış dizini</translation>
    </message>
    <message>
        <source>Alarm ID</source>
        <translation>Alarm ID</translation>
    </message>
    <message>
        <source>28181Enable</source>
        <translation>28181 etkin</translation>
    </message>
    <message>
        <source>Please enter a valid:Local SIP port</source>
        <translation>Lütfen geçerli bir değer girin:Yerel SIP portu</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server ID</source>
        <translation>Lütfen geçerli bir değer girin:SIP sunucu ID</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server Domain</source>
        <translation>Lütfen geçerli bir değer girin:SIP sunucu alanı</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server IP Address</source>
        <translation>Lütfen geçerli bir değer girin:SIP sunucu IP adresi</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server port</source>
        <translation>Lütfen geçerli bir değer girin:SIP sunucu portu</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth ID</source>
        <translation>Lütfen geçerli bir değer girin:SIP kullanıcı kimlik ID</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth Password</source>
        <translation>Lütfen geçerli bir değer girin:SIP kullanıcı kimlik şifresi</translation>
    </message>
    <message>
        <source>Please enter a valid:Two passwords are different</source>
        <translation>Lütfen geçerli bir değer girin:İki şifre farklı</translation>
    </message>
    <message>
        <source>Please enter a valid:Regist Expires Date</source>
        <translation>Lütfen geçerli bir değer girin:Kayıt süresi</translation>
    </message>
    <message>
        <source>Please enter a valid:Heart beating cycle</source>
        <translation>Lütfen geçerli bir değer girin:Kalp atışı aralığı</translation>
    </message>
    <message>
        <source>Please enter a valid:Max heartbeat timeout times</source>
        <translation>Lütfen geçerli bir değer girin:En fazla kalp atışı zaman aşımı sayısı</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
</context>
<context>
    <name>NW_Meida_Widget</name>
    <message>
        <source>Authentication</source>
        <translation>Kimlik doğrulama</translation>
    </message>
    <message>
        <source>Media Access Port(554,1000-65535)</source>
        <translation>Medya erişim portu(554,1000-65535)</translation>
    </message>
    <message>
        <source>Media Access Protocol</source>
        <translation>Medya erişim protokolü</translation>
    </message>
    <message>
        <source>PTZ Control Port(801,1000-65535)</source>
        <translation>PTZ denetim portu(801,1000-65535)</translation>
    </message>
    <message>
        <source>Web Access Port(80,1000-65535)</source>
        <translation>Web erişim portu(80,1000-65535)</translation>
    </message>
    <message>
        <source>RTP pack size</source>
        <translation>RTP paket boyutu</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>MediaStream Setup</source>
        <translation>Medya akışı ayarı</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>NW_NetWorkStatus_Widget</name>
    <message>
        <source>MAC Address</source>
        <translation>MAC adresi</translation>
    </message>
    <message>
        <source>IP Type</source>
        <translation>IP türü</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP adresi</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Ağ geçidi</translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation>Alt ağ maskesi</translation>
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
        <translation>Etkinleştir</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopyala</translation>
    </message>
    <message>
        <source>Login Status</source>
        <translation>Giriş durumu</translation>
    </message>
    <message>
        <source>Device Cloud ID</source>
        <translation>Cihaz bulut ID</translation>
    </message>
    <message>
        <source>Wired Net</source>
        <translation>Kablolu ağ</translation>
    </message>
    <message>
        <source>Cloud Login Status</source>
        <translation>Bulut giriş durumu</translation>
    </message>
    <message>
        <source>Wireless Net</source>
        <translation>Kablosuz ağ</translation>
    </message>
    <message>
        <source>ESSID</source>
        <translation>ESSID</translation>
    </message>
    <message>
        <source>Connection Mode</source>
        <translation>Bağlantı modu</translation>
    </message>
    <message>
        <source>Bit Rate</source>
        <translation>Bit hızı</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frekans</translation>
    </message>
    <message>
        <source>Access Point</source>
        <translation>Erişim noktası</translation>
    </message>
    <message>
        <source>Encryption Type</source>
        <translation>Şifreleme türü</translation>
    </message>
    <message>
        <source>Connection Quality</source>
        <translation>Bağlantı kalitesi</translation>
    </message>
    <message>
        <source>Signal Intensity</source>
        <translation>Sinyal gücü</translation>
    </message>
    <message>
        <source>Signal Noise</source>
        <translation>Sinyal gürültüsü</translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation>Statik IP</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Çevrimiçi</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Çevrimdışı</translation>
    </message>
    <message>
        <source>Cloud ID has been copied to clipboard.</source>
        <translation>Bulut ID panoya kopyalandı.</translation>
    </message>
</context>
<context>
    <name>NW_PPTP_Widget</name>
    <message>
        <source>PPTP Setup</source>
        <translation>PPTP ayarı</translation>
    </message>
    <message>
        <source>Login Server</source>
        <translation>Giriş sunucusu</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>Sunucu IP</translation>
    </message>
    <message>
        <source>Server Account</source>
        <translation>Sunucu hesabı</translation>
    </message>
    <message>
        <source>Server Password</source>
        <translation>Sunucu şifresi</translation>
    </message>
    <message>
        <source>Maximum Transmission Unit</source>
        <translation>En büyük iletim birimi</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>NW_PlatformJoin_Widget</name>
    <message>
        <source>Platform Setup</source>
        <translation>Platform ayarı</translation>
    </message>
    <message>
        <source>Login Server</source>
        <translation>Giriş sunucusu</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>Sunucu IP</translation>
    </message>
    <message>
        <source>Server Access Port(1-65535)</source>
        <translation>Sunucu erişim portu(1-65535)</translation>
    </message>
    <message>
        <source>Server Account</source>
        <translation>Sunucu hesabı</translation>
    </message>
    <message>
        <source>Server Password</source>
        <translation>Sunucu şifresi</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>NW_Ptz_Widget</name>
    <message>
        <source>The length is 8-16 characters,
Must contain numbers, letters
(can not use special symbols)</source>
        <translation>Uzunluk 8-16 karakter,
rakam ve harf içermeli
(özel simge kullanılamaz)</translation>
    </message>
    <message>
        <source>The device does not support cloud platform Settings</source>
        <translation>Cihaz bulut platformu ayarlarını desteklemiyor</translation>
    </message>
    <message>
        <source>Login Cloudhost</source>
        <translation>Bulut sunucusuna giriş</translation>
    </message>
    <message>
        <source>Syn. Time</source>
        <translation>Saati eşitle</translation>
    </message>
    <message>
        <source>Cloudhost Config</source>
        <translation>Bulut sunucusu ayarı</translation>
    </message>
    <message>
        <source>CloudPassword Config</source>
        <translation>Bulut şifresi ayarı</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Password Confim</source>
        <translation>Şifreyi onayla</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Lütfen şifrenizi girin</translation>
    </message>
    <message>
        <source>The length is 8-16 characters</source>
        <translation>Uzunluk 8-16 karakter</translation>
    </message>
    <message>
        <source>Must contain numbers, letters 
(can not use special symbols)</source>
        <translation>Rakam ve harf içermeli
(özel simge kullanılamaz)</translation>
    </message>
    <message>
        <source>The secret of the 
two inputs is inconsistent</source>
        <translation>İki girilen
şifre uyuşmuyor</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
</context>
<context>
    <name>NW_WiFi_Widget</name>
    <message>
        <source>Start-up wifi</source>
        <translation>WiFi&apos;yi etkinleştir</translation>
    </message>
    <message>
        <source>Working mode</source>
        <translation>Çalışma modu</translation>
    </message>
    <message>
        <source>ESSID</source>
        <translation>ESSID</translation>
    </message>
    <message>
        <source>Mac Mode</source>
        <translation>MAC modu</translation>
    </message>
    <message>
        <source>Channel region</source>
        <translation>Kanal bölgesi</translation>
    </message>
    <message>
        <source>Communication rate</source>
        <translation>İletişim hızı</translation>
    </message>
    <message>
        <source>Encryption method</source>
        <translation>Şifreleme yöntemi</translation>
    </message>
    <message>
        <source>Key type</source>
        <translation>Anahtar türü</translation>
    </message>
    <message>
        <source>Authentication mode</source>
        <translation>Kimlik doğrulama modu</translation>
    </message>
    <message>
        <source>Secret key</source>
        <translation>Gizli anahtar</translation>
    </message>
    <message>
        <source>Key index</source>
        <translation>Anahtar dizini</translation>
    </message>
    <message>
        <source>DHCP Function</source>
        <translation>DHCP işlevi</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP adresi</translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation>Alt ağ maskesi</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Ağ geçidi</translation>
    </message>
    <message>
        <source>Start-up ping monitor dogs</source>
        <translation>Ping izleyicisini etkinleştir</translation>
    </message>
    <message>
        <source>The IP address of Ping</source>
        <translation>Ping IP adresi</translation>
    </message>
    <message>
        <source>Ping time interval</source>
        <translation>Ping aralığı</translation>
    </message>
    <message>
        <source>Maximum timeout times</source>
        <translation>En fazla zaman aşımı sayısı</translation>
    </message>
    <message>
        <source>Click the search available WiFi access point, double click the list for automatic filling</source>
        <translation>Kullanılabilir WiFi erişim noktalarını aramak için tıklayın, otomatik doldurmak için listeye çift tıklayın</translation>
    </message>
    <message>
        <source>The device found more access points than the list shows: the first %1 are listed.</source>
        <translation>Cihaz listenin gösterdiğinden daha fazla erişim noktası buldu: ilk %1 tanesi listeleniyor.</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Ara</translation>
    </message>
    <message>
        <source>WiFi Setup</source>
        <translation>WiFi ayarı</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>The password can not be empty</source>
        <translation>Şifre boş olamaz</translation>
    </message>
    <message>
        <source>The WEP password can only be 5, 13, 16 ASCII characters, or 10, 26, 32 sixteen characters.</source>
        <translation>WEP şifresi yalnızca 5, 13, 16 ASCII karakter veya 10, 26, 32 onaltılık karakter olabilir.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Signal quality</source>
        <translation>Sinyal kalitesi</translation>
    </message>
    <message>
        <source>Encryption type</source>
        <translation>Şifreleme türü</translation>
    </message>
    <message>
        <source>Signal intensity</source>
        <translation>Sinyal gücü</translation>
    </message>
</context>
<context>
    <name>NetworkReply</name>
    <message>
        <source>File creation failure:%1</source>
        <translation>Dosya oluşturulamadı:%1</translation>
    </message>
    <message>
        <source>File write failure:%1</source>
        <translation>Dosyaya yazılamadı:%1</translation>
    </message>
</context>
<context>
    <name>OpenglRender</name>
    <message>
        <source>Play failed, the current network is not strong</source>
        <translation>Oynatma başarısız, ağ zayıf</translation>
    </message>
</context>
<context>
    <name>OpenglRender2</name>
    <message>
        <source>Replay failed, unknown reasons</source>
        <translation>Oynatma başarısız, neden bilinmiyor</translation>
    </message>
</context>
<context>
    <name>PTZCruiseEditWidget</name>
    <message>
        <source>Preset point %1 has no number a cruise route can visit.</source>
        <translation>%1 ön ayar noktasının devriye rotasının ziyaret edebileceği bir numarası yok.</translation>
    </message>
    <message>
        <source>AddOrbitDlg</source>
        <translation>AddOrbitDlg</translation>
    </message>
    <message>
        <source>Edit Cruise</source>
        <translation>Devriyeyi düzenle</translation>
    </message>
    <message>
        <source>Cruise Preset</source>
        <translation>Devriye ön ayarı</translation>
    </message>
    <message>
        <source>AddPreset</source>
        <translation>Ön ayar ekle</translation>
    </message>
    <message>
        <source>StayTime</source>
        <translation>Bekleme süresi</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Cruise route</source>
        <translation>Devriye rotası</translation>
    </message>
    <message>
        <source>Tracking cruise</source>
        <translation>İzleme devriyesi</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Ön ayar</translation>
    </message>
    <message>
        <source>Stay Time(s)</source>
        <translation>Bekleme süresi(sn)</translation>
    </message>
    <message>
        <source>Stay Time</source>
        <translation>Bekleme süresi</translation>
    </message>
    <message>
        <source>No patrol route to choose from</source>
        <translation>Seçilebilecek devriye rotası yok</translation>
    </message>
    <message>
        <source>No preset points are available</source>
        <translation>Kullanılabilir ön ayar noktası yok</translation>
    </message>
    <message>
        <source>Please enter a correct stay time</source>
        <translation>Lütfen doğru bir bekleme süresi girin</translation>
    </message>
    <message>
        <source>Added preset points to the upper limit</source>
        <translation>Eklenen ön ayar noktaları üst sınıra ulaştı</translation>
    </message>
    <message>
        <source>Please select a preset point</source>
        <translation>Lütfen bir ön ayar noktası seçin</translation>
    </message>
    <message>
        <source>The camera did not add preset %1 to the route.</source>
        <translation>Kamera %1 ön ayarını rotaya eklemedi.</translation>
    </message>
    <message>
        <source>The camera did not remove preset %1 from the route.</source>
        <translation>Kamera %1 ön ayarını rotadan kaldırmadı.</translation>
    </message>
</context>
<context>
    <name>PTZCruiseWidget</name>
    <message>
        <source>The camera did not start the cruise route.</source>
        <translation>Kamera devriye rotasını başlatmadı.</translation>
    </message>
    <message>
        <source>The camera did not stop the cruise route.</source>
        <translation>Kamera devriye rotasını durdurmadı.</translation>
    </message>
    <message>
        <source>PTZCruiseWidget</source>
        <translation>PTZCruiseWidget</translation>
    </message>
    <message>
        <source>Call cruise route</source>
        <translation>Devriye rotasını çağır</translation>
    </message>
    <message>
        <source>Stop cruise route</source>
        <translation>Devriye rotasını durdur</translation>
    </message>
    <message>
        <source>Edit cruise route</source>
        <translation>Devriye rotasını düzenle</translation>
    </message>
    <message>
        <source>Cruise route</source>
        <translation>Devriye rotası</translation>
    </message>
    <message>
        <source>Tracking cruise</source>
        <translation>İzleme devriyesi</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please select a cruise route</source>
        <translation>Lütfen bir devriye rotası seçin</translation>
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
        <translation>3D konumlama durumu</translation>
    </message>
    <message>
        <source>Track Time</source>
        <translation>İzleme süresi</translation>
    </message>
    <message>
        <source>save</source>
        <translation>kaydet</translation>
    </message>
    <message>
        <source>close </source>
        <translation>kapat </translation>
    </message>
    <message>
        <source>open</source>
        <translation>aç</translation>
    </message>
    <message>
        <source>Successfully saved</source>
        <translation>Kaydedildi</translation>
    </message>
    <message>
        <source>The camera did not take the locate settings.</source>
        <translation>Kamera konumlandırma ayarlarını kabul etmedi.</translation>
    </message>
    <message>
        <source>The camera&apos;s locate settings are not known yet.</source>
        <translation>Kameranın konumlandırma ayarları henüz bilinmiyor.</translation>
    </message>
</context>
<context>
    <name>PTZOrbitEditWidget</name>
    <message>
        <source>The camera did not turn humanoid tracking on for the track.</source>
        <translation>Kamera iz için insan takibini açmadı.</translation>
    </message>
    <message>
        <source>The camera did not turn humanoid tracking off for the track.</source>
        <translation>Kamera iz için insan takibini kapatmadı.</translation>
    </message>
    <message>
        <source>Edit Orbit</source>
        <translation>Yörüngeyi düzenle</translation>
    </message>
    <message>
        <source>Humanoid tracking</source>
        <translation>İnsan takibi</translation>
    </message>
    <message>
        <source>Start record</source>
        <translation>Kaydı başlat</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Orbit route</source>
        <translation>Yörünge rotası</translation>
    </message>
    <message>
        <source>No optional track lines</source>
        <translation>Seçilebilecek yörünge yok</translation>
    </message>
    <message>
        <source>Stop record</source>
        <translation>Kaydı durdur</translation>
    </message>
    <message>
        <source>Please finish recording track first</source>
        <translation>Lütfen önce yörünge kaydını bitirin</translation>
    </message>
    <message>
        <source>The camera did not start recording the track.</source>
        <translation>Kamera iz kaydını başlatmadı.</translation>
    </message>
    <message>
        <source>The camera did not stop recording the track.</source>
        <translation>Kamera iz kaydını durdurmadı.</translation>
    </message>
</context>
<context>
    <name>PTZOrbitWidget</name>
    <message>
        <source>The camera did not start the orbit route.</source>
        <translation>Kamera iz rotasını başlatmadı.</translation>
    </message>
    <message>
        <source>The camera did not stop the orbit route.</source>
        <translation>Kamera iz rotasını durdurmadı.</translation>
    </message>
    <message>
        <source>PTZOrbitWidget</source>
        <translation>PTZOrbitWidget</translation>
    </message>
    <message>
        <source>Call orbit route</source>
        <translation>Yörüngeyi çağır</translation>
    </message>
    <message>
        <source>Stop orbit route</source>
        <translation>Yörüngeyi durdur</translation>
    </message>
    <message>
        <source>Edit orbit route</source>
        <translation>Yörüngeyi düzenle</translation>
    </message>
    <message>
        <source>Orbit route</source>
        <translation>Yörünge rotası</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please select a orbit route</source>
        <translation>Lütfen bir yörünge seçin</translation>
    </message>
</context>
<context>
    <name>PTZPresetWidget</name>
    <message>
        <source>The preset list could not be read. The presets shown may not be current.</source>
        <translation>Ön ayar noktası listesi okunamadı. Gösterilen ön ayar noktaları güncel olmayabilir.</translation>
    </message>
    <message>
        <source>The preset list could not be read.</source>
        <translation>Ön ayar noktası listesi okunamadı.</translation>
    </message>
    <message>
        <source>Call preset point</source>
        <translation>Ön ayar noktasını çağır</translation>
    </message>
    <message>
        <source>Add a preset point</source>
        <translation>Ön ayar noktası ekle</translation>
    </message>
    <message>
        <source>Delete preset points</source>
        <translation>Ön ayar noktalarını sil</translation>
    </message>
    <message>
        <source>set watch points</source>
        <translation>bekleme konumunu ayarla</translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation>Ön ayar noktası</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please select a preset point</source>
        <translation>Lütfen bir ön ayar noktası seçin</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>The camera did not store preset point %1.</source>
        <translation>Kamera %1 ön ayar noktasını kaydetmedi.</translation>
    </message>
    <message>
        <source>The camera did not delete preset point %1.</source>
        <translation>Kamera %1 ön ayar noktasını silmedi.</translation>
    </message>
    <message>
        <source>Preset point %1 is used by %2. Delete it all the same?</source>
        <translation>%1 ön ayar noktası %2 tarafından kullanılıyor. Yine de silinsin mi?</translation>
    </message>
    <message>
        <source>Cruise route</source>
        <translation>Devriye rotası</translation>
    </message>
    <message>
        <source>Tracking cruise</source>
        <translation>İzleme devriyesi</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hayır</translation>
    </message>
</context>
<context>
    <name>PTZ_ADV_Widget</name>
    <message>
        <source>Scan Begin</source>
        <translation>Tarama başlangıcı</translation>
    </message>
    <message>
        <source>Scan End</source>
        <translation>Tarama bitişi</translation>
    </message>
    <message>
        <source>Scan On</source>
        <translation>Tarama açık</translation>
    </message>
    <message>
        <source>Scan Off</source>
        <translation>Tarama kapalı</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Yörünge</translation>
    </message>
    <message>
        <source>Black/White</source>
        <translation>Siyah/Beyaz</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Renkli</translation>
    </message>
    <message>
        <source>B/W color auto</source>
        <translation>S/B renk otomatik</translation>
    </message>
    <message>
        <source>Mirror Off</source>
        <translation>Ayna kapalı</translation>
    </message>
    <message>
        <source>Mirror On</source>
        <translation>Ayna açık</translation>
    </message>
    <message>
        <source>Freeze Off</source>
        <translation>Dondurma kapalı</translation>
    </message>
    <message>
        <source>Freeze On</source>
        <translation>Dondurma açık</translation>
    </message>
    <message>
        <source>Steps Off</source>
        <translation>Adım kapalı</translation>
    </message>
    <message>
        <source>Steps On</source>
        <translation>Adım açık</translation>
    </message>
    <message>
        <source>Screen Off</source>
        <translation>Ekran kapalı</translation>
    </message>
    <message>
        <source>Screen On</source>
        <translation>Ekran açık</translation>
    </message>
    <message>
        <source>Lumen Off</source>
        <translation>Düşük ışık kapalı</translation>
    </message>
    <message>
        <source>Lumen On</source>
        <translation>Düşük ışık açık</translation>
    </message>
    <message>
        <source>Illumination Off</source>
        <translation>Aydınlatma kapalı</translation>
    </message>
    <message>
        <source>Illumination On</source>
        <translation>Aydınlatma açık</translation>
    </message>
    <message>
        <source>White Balance Manual</source>
        <translation>Beyaz dengesi manuel</translation>
    </message>
    <message>
        <source>White Balance Auto</source>
        <translation>Beyaz dengesi otomatik</translation>
    </message>
    <message>
        <source>Camer Reset</source>
        <translation>Kamerayı sıfırla</translation>
    </message>
    <message>
        <source>Auto Focus Auto</source>
        <translation>Otomatik odak</translation>
    </message>
    <message>
        <source>Auto Focus Manual</source>
        <translation>Manuel odak</translation>
    </message>
    <message>
        <source>Iris Auto</source>
        <translation>Diyafram otomatik</translation>
    </message>
    <message>
        <source>Iris Manual</source>
        <translation>Diyafram manuel</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Track On</source>
        <translation>İz açık</translation>
    </message>
    <message>
        <source>Track Off</source>
        <translation>İz kapalı</translation>
    </message>
    <message>
        <source>Path On</source>
        <translation>Yol açık</translation>
    </message>
    <message>
        <source>Path Off</source>
        <translation>Yol kapalı</translation>
    </message>
    <message>
        <source>WDR off</source>
        <translation>WDR kapalı</translation>
    </message>
    <message>
        <source>WDR on</source>
        <translation>WDR açık</translation>
    </message>
    <message>
        <source>PTZ Advanced</source>
        <translation>PTZ gelişmiş</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Komut</translation>
    </message>
    <message>
        <source>Preset Number(1-255)</source>
        <translation>Ön ayar numarası(1-255)</translation>
    </message>
    <message>
        <source>Set/Call Preset</source>
        <translation>Ön ayar ayarla/çağır</translation>
    </message>
    <message>
        <source>Set Preset</source>
        <translation>Ön ayar ayarla</translation>
    </message>
    <message>
        <source>Call Preset</source>
        <translation>Ön ayar çağır</translation>
    </message>
</context>
<context>
    <name>PTZ_CFG_Widget</name>
    <message>
        <source>PTZ Basic</source>
        <translation>PTZ temel</translation>
    </message>
    <message>
        <source>PTZ Protocol</source>
        <translation>PTZ protokolü</translation>
    </message>
    <message>
        <source>Address Port(1-255)</source>
        <translation>Adres kodu(1-255)</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>Baud hızı</translation>
    </message>
    <message>
        <source>Databits</source>
        <translation>Veri bitleri</translation>
    </message>
    <message>
        <source>Stopbits</source>
        <translation>Dur bitleri</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Eşlik</translation>
    </message>
    <message>
        <source>Data Control</source>
        <translation>Akış denetimi</translation>
    </message>
    <message>
        <source>Boot action</source>
        <translation>Açılış eylemi</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
</context>
<context>
    <name>PasswordModifyDlg</name>
    <message>
        <source>User Name:</source>
        <translation>Kullanıcı adı:</translation>
    </message>
    <message>
        <source>Old Password:</source>
        <translation>Eski şifre:</translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation>Yeni şifre:</translation>
    </message>
    <message>
        <source>Confirm New Password:</source>
        <translation>Yeni şifreyi onayla:</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Onayla</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>old password input error</source>
        <translation>eski şifre hatalı</translation>
    </message>
    <message>
        <source>new password can&apos;t is empty</source>
        <translation>yeni şifre boş olamaz</translation>
    </message>
    <message>
        <source>The new password is the same as the old one</source>
        <translation>Yeni şifre eskisiyle aynı</translation>
    </message>
    <message>
        <source>twice new password is different</source>
        <translation>iki yeni şifre farklı</translation>
    </message>
    <message>
        <source>modify password failed</source>
        <translation>şifre değiştirilemedi</translation>
    </message>
    <message>
        <source>error</source>
        <translation>hata</translation>
    </message>
    <message>
        <source>tips</source>
        <translation>ipucu</translation>
    </message>
    <message>
        <source>modify password succeed</source>
        <translation>şifre değiştirildi</translation>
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
        <translation>Devriye planı yapılandırması</translation>
    </message>
    <message>
        <source>Patrol Scheme</source>
        <translation>Devriye planı</translation>
    </message>
    <message>
        <source>Details of the Scheme</source>
        <translation>Plan ayrıntıları</translation>
    </message>
    <message>
        <source>Scheme Name:</source>
        <translation>Plan adı:</translation>
    </message>
    <message>
        <source>Split Screen:</source>
        <translation>Bölünmüş ekran:</translation>
    </message>
    <message>
        <source>Use the actual split screen number when patrol starts</source>
        <translation>Devriye başlarken geçerli ekran bölünmesini kullan</translation>
    </message>
    <message>
        <source>Follow Current Split:</source>
        <translation>Geçerli bölünmeyi izle:</translation>
    </message>
    <message>
        <source>Patrol Devices:</source>
        <translation>Devriye cihazları:</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Patrol Interval Time:</source>
        <translation>Devriye aralığı:</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>saniye</translation>
    </message>
    <message>
        <source>Save Scheme</source>
        <translation>Planı kaydet</translation>
    </message>
    <message>
        <source>Scheme Name</source>
        <translation>Plan adı</translation>
    </message>
    <message>
        <source>Enabled Status</source>
        <translation>Etkin durumu</translation>
    </message>
    <message>
        <source>Patrol Devices:The system preset plan will patrol all devices in rotation</source>
        <translation>Devriye cihazları:Sistem ön ayarlı planı tüm cihazları sırayla dolaşır</translation>
    </message>
    <message>
        <source>Please check the scheme you want to delete first</source>
        <translation>Lütfen önce silinecek planı işaretleyin</translation>
    </message>
    <message>
        <source>Patrol devices saved successfully</source>
        <translation>Devriye cihazları kaydedildi</translation>
    </message>
    <message>
        <source>Please select the device you want to delete first</source>
        <translation>Lütfen önce silinecek cihazı seçin</translation>
    </message>
    <message>
        <source>Please enter the name of the scheme!</source>
        <translation>Lütfen plan adını girin!</translation>
    </message>
    <message>
        <source>The scheme name already exists, please check!</source>
        <translation>Plan adı zaten var, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>Please enter the patrol interval time (More than 10 seconds)</source>
        <translation>Lütfen devriye aralığını girin (10 saniyeden fazla)</translation>
    </message>
    <message>
        <source>Please enter a patrol interval time of at most 3600 seconds</source>
        <translation>Lütfen en fazla 3600 saniyelik bir devriye aralığı girin</translation>
    </message>
    <message>
        <source>Saved successfully</source>
        <translation>Kaydedildi</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>The scheme could not be saved; it stays as it was.</source>
        <translation>Şema kaydedilemedi; olduğu gibi kaldı.</translation>
    </message>
    <message>
        <source>The new scheme could not be saved.</source>
        <translation>Yeni şema kaydedilemedi.</translation>
    </message>
    <message>
        <source>The scheme could not be deleted; it stays in the list.</source>
        <translation>Şema silinemedi; listede kaldı.</translation>
    </message>
    <message>
        <source>The scheme could not be enabled; the enabled scheme stays as it was.</source>
        <translation>Şema etkinleştirilemedi; etkin şema olduğu gibi kaldı.</translation>
    </message>
    <message>
        <source>The patrol devices could not be saved; the list stays as it was.</source>
        <translation>Devriye cihazları kaydedilemedi; liste olduğu gibi kaldı.</translation>
    </message>
</context>
<context>
    <name>PatrolSchemeManager</name>
    <message>
        <source>The stored patrol schemes were damaged: the damaged entries were left out, and the default scheme (all devices) is used where the enabled scheme was not known.</source>
        <translation>Kayıtlı devriye şemaları bozulmuştu: bozuk kayıtlar atlandı ve etkin şemanın bilinmediği yerde varsayılan şema (tüm cihazlar) kullanılıyor.</translation>
    </message>
    <message>
        <source>default</source>
        <translation>varsayılan</translation>
    </message>
    <message>
        <source>scheme-%1</source>
        <translation>plan-%1</translation>
    </message>
</context>
<context>
    <name>PlaybackRemindWidget</name>
    <message>
        <source>Purchase</source>
        <translation>Satın al</translation>
    </message>
</context>
<context>
    <name>PromptWaiting_Dlg</name>
    <message>
        <source>Waiting window</source>
        <translation>Bekleme penceresi</translation>
    </message>
    <message>
        <source>Uploading data, please wait...</source>
        <translation>Veriler yükleniyor, lütfen bekleyin...</translation>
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
        <translation>WeChat QR kodunu tarayın - Paket satın al</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>device SN:%1</source>
        <translation>cihaz SN:%1</translation>
    </message>
    <message>
        <source>device name:%1</source>
        <translation>cihaz adı:%1</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Yeniden dene</translation>
    </message>
</context>
<context>
    <name>QAddUserDlg</name>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Devre dışı</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Şifreyi onayla</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-posta</translation>
    </message>
    <message>
        <source>Usable</source>
        <translation>Kullanılabilir</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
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
        <translation>İpucu</translation>
    </message>
    <message>
        <source>The password length is 8-16 digits, and contains at least two of uppercase, lowercase, and numbers. It cannot be k9081726 or K9081726, which is similar to consecutive numbers.</source>
        <translation>Şifre 8-16 karakter olmalı ve büyük harf, küçük harf ve rakamdan en az ikisini içermeli. Ardışık rakamlara benzeyen k9081726 veya K9081726 olamaz.</translation>
    </message>
    <message>
        <source>Failed to create a new user, has been to the maximum number of users!</source>
        <translation>Yeni kullanıcı oluşturulamadı, en fazla kullanıcı sayısına ulaşıldı!</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>Kullanıcı adı boş olamaz</translation>
    </message>
    <message>
        <source>Failed to create a new user, the user has been in existence!</source>
        <translation>Yeni kullanıcı oluşturulamadı, kullanıcı zaten mevcut!</translation>
    </message>
    <message>
        <source>The Password cannot be empty</source>
        <translation>Şifre boş olamaz</translation>
    </message>
    <message>
        <source>Two input password is not the same!</source>
        <translation>İki şifre aynı değil!</translation>
    </message>
    <message>
        <source>Current password is as default</source>
        <translation>Geçerli şifre varsayılan şifredir</translation>
    </message>
    <message>
        <source>The username is too long</source>
        <translation>Kullanıcı adı çok uzun</translation>
    </message>
    <message>
        <source>Please enter a legitimate Email address, </source>
        <translation>Lütfen geçerli bir e-posta adresi girin, </translation>
    </message>
    <message>
        <source>The Email address is too long</source>
        <translation>E-posta adresi çok uzun</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Lütfen önce cihaza giriş yapın!</translation>
    </message>
    <message>
        <source>Add User Fail</source>
        <translation>Kullanıcı eklenemedi</translation>
    </message>
    <message>
        <source>Edit User Fail</source>
        <translation>Kullanıcı düzenlenemedi</translation>
    </message>
</context>
<context>
    <name>QAuthorityUserDlg</name>
    <message>
        <source>System Config</source>
        <translation>Sistem ayarları</translation>
    </message>
    <message>
        <source>Record Contrl</source>
        <translation>Kayıt denetimi</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Oynatma</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Önizleme</translation>
    </message>
    <message>
        <source>PTZ Control</source>
        <translation>PTZ denetimi</translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation>Dosya yöneticisi</translation>
    </message>
    <message>
        <source>Record Back</source>
        <translation>Kayıt yedekleme</translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation>Kapatma</translation>
    </message>
    <message>
        <source>Email Notify</source>
        <translation>E-posta bildirimi</translation>
    </message>
    <message>
        <source>Voice Talk</source>
        <translation>Sesli konuşma</translation>
    </message>
    <message>
        <source>RS422 Out</source>
        <translation>RS422 çıkışı</translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation>Alarm çıkışı</translation>
    </message>
    <message>
        <source>PTZContrl</source>
        <translation>PTZ denetimi</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Güncelleme</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Local Authority</source>
        <translation>Yerel yetki</translation>
    </message>
    <message>
        <source>Remote Authority</source>
        <translation>Uzak yetki</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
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
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please Load Device First!</source>
        <translation>Lütfen önce cihaza giriş yapın!</translation>
    </message>
    <message>
        <source>Authority change failure!</source>
        <translation>Yetki değiştirilemedi!</translation>
    </message>
</context>
<context>
    <name>QCtmIPAddressEdit</name>
    <message>
        <source>Copy</source>
        <translation>Kopyala</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Yapıştır</translation>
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
        <translation>Şifre</translation>
    </message>
    <message>
        <source>PasswordComfirm</source>
        <translation>Şifreyi onayla</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>TextTip</source>
        <translation>İpucu metni</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Lütfen şifrenizi girin</translation>
    </message>
    <message>
        <source>The length is 8-16 characters</source>
        <translation>Uzunluk 8-16 karakter</translation>
    </message>
    <message>
        <source>Must contain numbers, letters(can not use special symbols)</source>
        <translation>Rakam ve harf içermeli(özel simge kullanılamaz)</translation>
    </message>
    <message>
        <source>The secret of the two inputs is inconsistent</source>
        <translation>İki şifre uyuşmuyor</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Lütfen önce cihaza giriş yapın!</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Yapılandırma başarılı</translation>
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
        <translation>Metin</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The folder %1 could not be shown: it is no longer there.</source>
        <translation>%1 klasörü gösterilemedi: artık orada değil.</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: no file manager is set up on this system to open folders.</source>
        <translation>%1 klasörü gösterilemedi: bu sistemde klasörleri açacak bir dosya yöneticisi ayarlı değil.</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: the file manager failed (xdg-open ended with status %2).</source>
        <translation>%1 klasörü gösterilemedi: dosya yöneticisi başarısız oldu (xdg-open %2 durumuyla bitti).</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: the program to open folders (%2) did not start.</source>
        <translation>%1 klasörü gösterilemedi: klasörleri açan program (%2) başlamadı.</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: this system has no program to open folders (xdg-open, of the xdg-utils package, and a file manager).</source>
        <translation>%1 klasörü gösterilemedi: bu sistemde klasörleri açan bir program yok (xdg-utils paketindeki xdg-open ve bir dosya yöneticisi).</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: %2.</source>
        <translation>%1 klasörü gösterilemedi: %2.</translation>
    </message>
    <message>
        <source>the database is locked by another program</source>
        <translation>veritabanı başka bir program tarafından kilitlendi</translation>
    </message>
    <message>
        <source>the database file could not be read</source>
        <translation>veritabanı dosyası okunamadı</translation>
    </message>
    <message>
        <source>the database is damaged</source>
        <translation>veritabanı hasarlı</translation>
    </message>
    <message>
        <source>the database&apos;s key file could not be used</source>
        <translation>veritabanının anahtar dosyası kullanılamadı</translation>
    </message>
    <message>
        <source>the database was written by a newer version of the program</source>
        <translation>veritabanı programın daha yeni bir sürümü tarafından yazıldı</translation>
    </message>
    <message>
        <source>the database is not open</source>
        <translation>veritabanı açık değil</translation>
    </message>
    <message>
        <source>database error %1</source>
        <translation>veritabanı hatası %1</translation>
    </message>
    <message>
        <source>The accounts could not be read (%1), so the password was not checked. Please try again</source>
        <translation>Hesaplar okunamadı (%1), bu yüzden parola denetlenmedi. Lütfen yeniden deneyin</translation>
    </message>
    <message>
        <source>the database file cannot be written</source>
        <translation>veritabanı dosyasına yazılamıyor</translation>
    </message>
    <message>
        <source>The built-in account could not be stored (%1), so it cannot log in yet. Please check the database and start the program again</source>
        <translation>Yerleşik hesap kaydedilemedi (%1), bu yüzden şimdilik onunla oturum açılamaz. Lütfen veritabanını denetleyip programı yeniden başlatın</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>The device has been restored from the factory. Please rebind it using the mobile client</source>
        <translation>Cihaz fabrika ayarlarına döndürüldü. Lütfen mobil uygulamayla yeniden bağlayın</translation>
    </message>
    <message>
        <source>The camera has entered a low power state at %1, and cannot be operated temporarily. Please wait for charging</source>
        <translation>Kamera %1 itibarıyla düşük güç durumuna geçti ve geçici olarak kullanılamıyor. Lütfen şarj olmasını bekleyin</translation>
    </message>
    <message>
        <source>Device busy, unable login</source>
        <translation>Cihaz meşgul, giriş yapılamıyor</translation>
    </message>
    <message>
        <source>Device Offline</source>
        <translation>Cihaz çevrimdışı</translation>
    </message>
    <message>
        <source>User or password error</source>
        <translation>Kullanıcı adı veya şifre hatalı</translation>
    </message>
    <message>
        <source>Preview failed, unknown reasons</source>
        <translation>Önizleme başarısız, neden bilinmiyor</translation>
    </message>
    <message>
        <source>Response timeout</source>
        <translation>Yanıt zaman aşımı</translation>
    </message>
    <message>
        <source>Unknown error please play again</source>
        <translation>Bilinmeyen hata, lütfen yeniden oynatın</translation>
    </message>
    <message>
        <source>The UPNP device authentication fails</source>
        <translation>UPNP cihaz kimlik doğrulaması başarısız</translation>
    </message>
    <message>
        <source>The UPNP device fails to be connected</source>
        <translation>UPNP cihazına bağlanılamadı</translation>
    </message>
    <message>
        <source>The P2P device authentication fails</source>
        <translation>P2P cihaz kimlik doğrulaması başarısız</translation>
    </message>
    <message>
        <source>Failed to log in to the P2P server</source>
        <translation>P2P sunucusuna giriş yapılamadı</translation>
    </message>
    <message>
        <source>XML data error</source>
        <translation>XML veri hatası</translation>
    </message>
    <message>
        <source>Device locked</source>
        <translation>Cihaz kilitli</translation>
    </message>
    <message>
        <source>This device was not found</source>
        <translation>Bu cihaz bulunamadı</translation>
    </message>
    <message>
        <source>Network exception</source>
        <translation>Ağ hatası</translation>
    </message>
    <message>
        <source>The current number of previews is full</source>
        <translation>Önizleme sayısı dolu</translation>
    </message>
    <message>
        <source>Other errors[%1]</source>
        <translation>Diğer hatalar[%1]</translation>
    </message>
    <message>
        <source>Not activated for computer data plan</source>
        <translation>Bilgisayar veri paketi etkinleştirilmedi</translation>
    </message>
    <message>
        <source>The current package does not support kalmora client usage</source>
        <translation>Geçerli paket Kalmora istemcisinde kullanılamaz</translation>
    </message>
    <message>
        <source>The traffic package is not activated. Activate the traffic package first</source>
        <translation>Trafik paketi etkin değil. Önce trafik paketini etkinleştirin</translation>
    </message>
    <message>
        <source>The device is not activated. Contact the administrator to activate the device</source>
        <translation>Cihaz etkin değil. Etkinleştirmek için yöneticiye başvurun</translation>
    </message>
    <message>
        <source>Insufficient remaining data of package (less than 300M)</source>
        <translation>Paketin kalan verisi yetersiz (300M&apos;den az)</translation>
    </message>
    <message>
        <source>Less than 7 days left in package (less than 7 days)</source>
        <translation>Paketin bitmesine 7 günden az kaldı (7 günden az)</translation>
    </message>
    <message>
        <source>No in use data plan, please recharge before use</source>
        <translation>Kullanımda veri paketi yok, lütfen kullanmadan önce yükleme yapın</translation>
    </message>
    <message>
        <source>The camera battery is low and driving is disabled. Please charge it and try again</source>
        <translation>Kamera pili zayıf, uzaklaştırma devre dışı. Lütfen şarj edip tekrar deneyin</translation>
    </message>
    <message>
        <source>Device restriction driving function</source>
        <translation>Cihaz uzaklaştırma işlevini kısıtlıyor</translation>
    </message>
    <message>
        <source>The camera battery is low and ptz is disabled. Please charge it and try again</source>
        <translation>Kamera pili zayıf, PTZ devre dışı. Lütfen şarj edip tekrar deneyin</translation>
    </message>
    <message>
        <source>Device restriction ptz function</source>
        <translation>Cihaz PTZ işlevini kısıtlıyor</translation>
    </message>
    <message>
        <source>The camera battery is low and intercom is disabled. Please charge it and try again</source>
        <translation>Kamera pili zayıf, interkom devre dışı. Lütfen şarj edip tekrar deneyin</translation>
    </message>
    <message>
        <source>Device restriction intercom function</source>
        <translation>Cihaz interkom işlevini kısıtlıyor</translation>
    </message>
    <message>
        <source>failure</source>
        <translation>başarısız</translation>
    </message>
    <message>
        <source>Path is empty</source>
        <translation>Yol boş</translation>
    </message>
    <message>
        <source>Path does not exist:</source>
        <translation>Yol mevcut değil:</translation>
    </message>
    <message>
        <source>The system cannot find the specified file</source>
        <translation>Sistem belirtilen dosyayı bulamıyor</translation>
    </message>
    <message>
        <source>The system cannot find the specified path</source>
        <translation>Sistem belirtilen yolu bulamıyor</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Erişim reddedildi</translation>
    </message>
    <message>
        <source>Insufficient storage space, unable to process this command</source>
        <translation>Depolama alanı yetersiz, bu komut işlenemiyor</translation>
    </message>
    <message>
        <source>Parameter error</source>
        <translation>Parametre hatası</translation>
    </message>
    <message>
        <source>Unknown error: %1</source>
        <translation>Bilinmeyen hata: %1</translation>
    </message>
    <message>
        <source>The version has stopped maintenance. Please go to &lt;a href=%1&gt;the official website&lt;/a&gt; to download the latest version</source>
        <translation>Bu sürümün bakımı sona erdi. En son sürümü indirmek için lütfen &lt;a href=%1&gt;resmi web sitesine&lt;/a&gt; gidin</translation>
    </message>
    <message>
        <source>The version has stopped maintenance. Please go to &lt;a href=&quot;https://www.kalmora.test/cient-software.html&quot;&gt;the official website&lt;/a&gt; to download the latest version</source>
        <translation>Bu sürümün bakımı sona erdi. En son sürümü indirmek için lütfen &lt;a href=&quot;https://www.kalmora.test/cient-software.html&quot;&gt;resmi web sitesine&lt;/a&gt; gidin</translation>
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
        <translation>Parametre doğrulama hatası, lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>Login has expired,please login again</source>
        <translation>Oturum süresi doldu, lütfen yeniden giriş yapın</translation>
    </message>
    <message>
        <source>Long time unused, please login again</source>
        <translation>Uzun süre kullanılmadı, lütfen yeniden giriş yapın</translation>
    </message>
    <message>
        <source>Your password has been changed. To confirm account security,please login again</source>
        <translation>Şifreniz değiştirildi. Hesap güvenliği için lütfen yeniden giriş yapın</translation>
    </message>
    <message>
        <source>Account cancelled, please reapply</source>
        <translation>Hesap iptal edildi, lütfen yeniden başvurun</translation>
    </message>
    <message>
        <source>Service unavailable, please try again later</source>
        <translation>Hizmet kullanılamıyor, lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>Access is too frequent, please try again later</source>
        <translation>Çok sık erişim, lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>Wrong request, please try again later</source>
        <translation>Hatalı istek, lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>Method not allowed, please try again later</source>
        <translation>Yönteme izin verilmiyor, lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>Request cannot be accepted, please try again later</source>
        <translation>İstek kabul edilemiyor, lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>Status has changed,please login again</source>
        <translation>Durum değişti, lütfen yeniden giriş yapın</translation>
    </message>
    <message>
        <source>Server error,please try again later</source>
        <translation>Sunucu hatası, lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>Account or password error, please try again</source>
        <translation>Hesap veya şifre hatalı, lütfen tekrar deneyin</translation>
    </message>
    <message>
        <source>Account locked, please try again later</source>
        <translation>Hesap kilitlendi, lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>Account frozen, please handle through mobile app</source>
        <translation>Hesap donduruldu, lütfen mobil uygulamadan işlem yapın</translation>
    </message>
    <message>
        <source>Too many incorrect account or password attempts, please try again another day</source>
        <translation>Çok fazla hatalı hesap veya şifre denemesi, lütfen başka bir gün tekrar deneyin</translation>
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
        <translation>Cihazlar aranıyor, lütfen bekleyin.....</translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation>Cihaz uyandırılamadı</translation>
    </message>
    <message>
        <source>Drag up the time period for removal</source>
        <translation>Kaldırmak için zaman dilimini yukarı sürükleyin</translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation>Ekranı kilitle</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hayır</translation>
    </message>
    <message>
        <source>time out</source>
        <translation>zaman aşımı</translation>
    </message>
    <message>
        <source>No cloud server is set up, please check the server address</source>
        <translation>Bulut sunucusu ayarlanmamış, lütfen sunucu adresini kontrol edin</translation>
    </message>
    <message>
        <source>The cloud server could not be reached, please check the network and try again</source>
        <translation>Bulut sunucusuna ulaşılamadı, lütfen ağı kontrol edip tekrar deneyin</translation>
    </message>
    <message>
        <source>The cloud server did not answer in time, please check the network and try again later</source>
        <translation>Bulut sunucusu zamanında yanıt vermedi, lütfen ağı kontrol edip daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>The cloud server&apos;s certificate was refused, so no secure connection was made. Please check the server address and the computer&apos;s date and time</source>
        <translation>Bulut sunucusunun sertifikası reddedildi, güvenli bağlantı kurulamadı. Lütfen sunucu adresini ve bilgisayarın tarih ve saatini kontrol edin</translation>
    </message>
    <message>
        <source>The cloud server sent an empty answer, please try again later</source>
        <translation>Bulut sunucusu boş yanıt gönderdi, lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>The cloud server&apos;s answer was too large to be accepted, please try again later</source>
        <translation>Bulut sunucusunun yanıtı kabul edilemeyecek kadar büyük, lütfen daha sonra tekrar deneyin</translation>
    </message>
    <message>
        <source>The cloud server gave an unencrypted (http) address for the account&apos;s services, so the sign-in was stopped to keep the account safe. Please check the server settings</source>
        <translation>Bulut sunucusu hesap hizmetleri için şifrelenmemiş (http) bir adres verdi, hesabın güvenliği için oturum açma durduruldu. Lütfen sunucu ayarlarını kontrol edin</translation>
    </message>
    <message>
        <source>The cloud server gave an invalid address for the account&apos;s services, so the sign-in was stopped. Please check the server settings</source>
        <translation>Bulut sunucusu hesap hizmetleri için geçersiz bir adres verdi, bu nedenle oturum açma durduruldu. Lütfen sunucu ayarlarını kontrol edin</translation>
    </message>
    <message>
        <source>The cloud server&apos;s answer could not be read, please try again later</source>
        <translation>Bulut sunucusunun yanıtı okunamadı, lütfen daha sonra tekrar deneyin</translation>
    </message>
</context>
<context>
    <name>QRCodeWidget</name>
    <message>
        <source>Scan code successfully, please confirm login in the app</source>
        <translation>Kod tarandı, lütfen girişi uygulamada onaylayın</translation>
    </message>
    <message>
        <source>Logining...</source>
        <translation>Giriş yapılıyor...</translation>
    </message>
    <message>
        <source>QR code loading failed</source>
        <translation>QR kodu yüklenemedi</translation>
    </message>
    <message>
        <source>The QR code has expired</source>
        <translation>QR kodunun süresi doldu</translation>
    </message>
    <message>
        <source>User cancels login</source>
        <translation>Kullanıcı girişi iptal etti</translation>
    </message>
    <message>
        <source>Login failed</source>
        <translation>Giriş başarısız</translation>
    </message>
</context>
<context>
    <name>QSynCnfMaintainSetting</name>
    <message>
        <source>Everyday</source>
        <translation>Her gün</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Pazartesi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Salı</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Çarşamba</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Perşembe</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Cuma</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Cumartesi</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Pazar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Recover system configuration except Network settings and cloud password settings</source>
        <translation>Ağ ve bulut şifresi ayarları dışındaki sistem yapılandırmasını geri yükle</translation>
    </message>
    <message>
        <source>Completely restore all system configuration to factory settings</source>
        <translation>Tüm sistem yapılandırmasını fabrika ayarlarına döndür</translation>
    </message>
    <message>
        <source>QSynCnfMaintainSetting</source>
        <translation>QSynCnfMaintainSetting</translation>
    </message>
    <message>
        <source>System Manage</source>
        <translation>Sistem yönetimi</translation>
    </message>
    <message>
        <source>Reboot Setup</source>
        <translation>Yeniden başlatma ayarı</translation>
    </message>
    <message>
        <source>HH:MM</source>
        <translation>SS:DD</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Uygula</translation>
    </message>
    <message>
        <source>Simple Recovery</source>
        <translation>Basit geri yükleme</translation>
    </message>
    <message>
        <source>Full Recovery</source>
        <translation>Tam geri yükleme</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Lütfen önce cihaza giriş yapın!</translation>
    </message>
    <message>
        <source>Config fail</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Config success</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>Restore the NVR&apos;s system configuration to factory settings? Its network settings and cloud password settings are kept.</source>
        <translation>NVR sistem yapılandırması fabrika ayarlarına döndürülsün mü? Ağ ve bulut şifresi ayarları korunur.</translation>
    </message>
    <message>
        <source>Restore all of the NVR&apos;s configuration to factory settings? Its network settings and cloud password are reset too.</source>
        <translation>NVR&apos;ın tüm yapılandırması fabrika ayarlarına döndürülsün mü? Ağ ayarları ve bulut şifresi de sıfırlanır.</translation>
    </message>
    <message>
        <source>Simple recovery failed</source>
        <translation>Basit geri yükleme başarısız</translation>
    </message>
    <message>
        <source>Simple recovery done</source>
        <translation>Basit geri yükleme tamamlandı</translation>
    </message>
    <message>
        <source>Full recovery failed</source>
        <translation>Tam geri yükleme başarısız</translation>
    </message>
    <message>
        <source>Full recovery sent: the NVR restores its factory settings.</source>
        <translation>Tam geri yükleme gönderildi: NVR fabrika ayarlarına dönüyor.</translation>
    </message>
</context>
<context>
    <name>QSysCnfChannelSel</name>
    <message>
        <source>All</source>
        <translation>Tümü</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>QSysCnfChannelSel</source>
        <translation>QSysCnfChannelSel</translation>
    </message>
    <message>
        <source>Channel Options</source>
        <translation>Kanal seçenekleri</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Durum</translation>
    </message>
</context>
<context>
    <name>QSysCnfEthernetSetting</name>
    <message>
        <source>Multiple IP Address Setting</source>
        <translation>Çoklu IP adresi ayarı</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>ConflictSelf-adaption</source>
        <translation>Çakışmaya uyarlama</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP adresi</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>Alt ağ maskesi</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Ağ geçidi</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC adresi</translation>
    </message>
    <message>
        <source>Primary DNS</source>
        <translation>Birincil DNS</translation>
    </message>
    <message>
        <source>Secondary DNS</source>
        <translation>İkincil DNS</translation>
    </message>
    <message>
        <source>MTU setting</source>
        <translation>MTU ayarı</translation>
    </message>
    <message>
        <source>(600~1500)</source>
        <translation>(600~1500)</translation>
    </message>
    <message>
        <source>Device Cloud ID</source>
        <translation>Cihaz bulut ID</translation>
    </message>
    <message>
        <source>Cloud password settings</source>
        <translation>Bulut şifresi ayarları</translation>
    </message>
    <message>
        <source>Cloud State</source>
        <translation>Bulut durumu</translation>
    </message>
    <message>
        <source>Default Route</source>
        <translation>Varsayılan yol</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Uygula</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Çevrimiçi</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Çevrimdışı</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>Geçersiz giriş</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Lütfen önce cihaza giriş yapın!</translation>
    </message>
    <message>
        <source>The setting value is out of scope</source>
        <translation>Ayar değeri aralık dışında</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP adresi boş olamaz</translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation>Alt ağ maskesi boş olamaz</translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation>Ağ geçidi boş olamaz</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP adresi ağ geçidiyle aynı</translation>
    </message>
    <message>
        <source>The Primary DNS can not be empty</source>
        <translation>Birincil DNS boş olamaz</translation>
    </message>
    <message>
        <source>LAN1  IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>LAN1 IP ile alt ağ maskesi uyumsuz, eski ayarlar kullanılıyor!</translation>
    </message>
    <message>
        <source>LAN1 IP address is invalid</source>
        <translation>LAN1 IP adresi geçersiz</translation>
    </message>
    <message>
        <source>LAN2 IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>LAN2 IP ile alt ağ maskesi uyumsuz, eski ayarlar kullanılıyor!</translation>
    </message>
    <message>
        <source>LAN2 IP address is invalid</source>
        <translation>LAN2 IP adresi geçersiz</translation>
    </message>
    <message>
        <source>The LAN1 IP address is the same as LAN2 IP address</source>
        <translation>LAN1 IP adresi LAN2 IP adresiyle aynı</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>The length is 8-16 characters,
Must contain numbers, letters (can not use special symbols)</source>
        <translation>Uzunluk 8-16 karakter,
rakam ve harf içermeli (özel simge kullanılamaz)</translation>
    </message>
</context>
<context>
    <name>QSysCnfGB28181Setting</name>
    <message>
        <source>Main stream</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>Substream</source>
        <translation>Alt akış</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Video channel SIP ID</source>
        <translation>Video kanalı SIP ID</translation>
    </message>
    <message>
        <source>Alarm input channel</source>
        <translation>Alarm giriş kanalı</translation>
    </message>
    <message>
        <source>Alarm input SIP ID</source>
        <translation>Alarm girişi SIP ID</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>Default NetWork</source>
        <translation>Varsayılan ağ</translation>
    </message>
    <message>
        <source>ProtoCol</source>
        <translation>Protokol</translation>
    </message>
    <message>
        <source>Stream Type</source>
        <translation>Akış türü</translation>
    </message>
    <message>
        <source>Local SIP port(1025-65535)</source>
        <translation>Yerel SIP portu(1025-65535)</translation>
    </message>
    <message>
        <source>SIP Server ID</source>
        <translation>SIP sunucu ID</translation>
    </message>
    <message>
        <source>SIP Server Domain</source>
        <translation>SIP sunucu alanı</translation>
    </message>
    <message>
        <source>SIP User Authentication Password</source>
        <translation>SIP kullanıcı kimlik şifresi</translation>
    </message>
    <message>
        <source>SIP Server IP Address</source>
        <translation>SIP sunucu IP adresi</translation>
    </message>
    <message>
        <source>Regist Expires Date(100-100000)</source>
        <translation>Kayıt süresi(100-100000)</translation>
    </message>
    <message>
        <source>SIP User Authentication ID</source>
        <translation>SIP kullanıcı kimlik ID</translation>
    </message>
    <message>
        <source>Heart beating cycle(5-3600)</source>
        <translation>Kalp atışı aralığı(5-3600)</translation>
    </message>
    <message>
        <source>SIP Server Port(1-65535)</source>
        <translation>SIP sunucu portu(1-65535)</translation>
    </message>
    <message>
        <source>Max hearbeat timeout times(3-255)</source>
        <translation>En fazla kalp atışı zaman aşımı(3-255)</translation>
    </message>
    <message>
        <source>Video  channel</source>
        <translation>Video kanalı</translation>
    </message>
    <message>
        <source>Alarm  input</source>
        <translation>Alarm girişi</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Uygula</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Düzenle</translation>
    </message>
    <message>
        <source>Channel report</source>
        <translation>Kanal bildirimi</translation>
    </message>
    <message>
        <source>Please enter a valid:Local SIP port</source>
        <translation>Lütfen geçerli bir değer girin:Yerel SIP portu</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server ID</source>
        <translation>Lütfen geçerli bir değer girin:SIP sunucu ID</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server Domain</source>
        <translation>Lütfen geçerli bir değer girin:SIP sunucu alanı</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server IP Address</source>
        <translation>Lütfen geçerli bir değer girin:SIP sunucu IP adresi</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server port</source>
        <translation>Lütfen geçerli bir değer girin:SIP sunucu portu</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth ID</source>
        <translation>Lütfen geçerli bir değer girin:SIP kullanıcı kimlik ID</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth Password</source>
        <translation>Lütfen geçerli bir değer girin:SIP kullanıcı kimlik şifresi</translation>
    </message>
    <message>
        <source>Please enter a valid:Regist Expires Date</source>
        <translation>Lütfen geçerli bir değer girin:Kayıt süresi</translation>
    </message>
    <message>
        <source>Please enter a valid:Heart beating cycle</source>
        <translation>Lütfen geçerli bir değer girin:Kalp atışı aralığı</translation>
    </message>
    <message>
        <source>Please enter a valid:Max heartbeat timeout times</source>
        <translation>Lütfen geçerli bir değer girin:En fazla kalp atışı zaman aşımı sayısı</translation>
    </message>
    <message>
        <source>Please enter a valid:Video channel SIP ID</source>
        <translation>Lütfen geçerli bir değer girin:Video kanalı SIP ID</translation>
    </message>
    <message>
        <source>Please enter a valid:Alarm input SIP ID</source>
        <translation>Lütfen geçerli bir değer girin:Alarm girişi SIP ID</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>QSysCnfGeneralSetting</name>
    <message>
        <source>Opaque</source>
        <translation>Opak</translation>
    </message>
    <message>
        <source>Translucent</source>
        <translation>Yarı saydam</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Saydam</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Devre dışı</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Saydamlık</translation>
    </message>
    <message>
        <source>Device ID</source>
        <translation>Cihaz ID</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Çözünürlük</translation>
    </message>
    <message>
        <source>Wizard For Startup</source>
        <translation>Başlangıç sihirbazı</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Uygula</translation>
    </message>
    <message>
        <source>QSysCnfGeneralSetting</source>
        <translation>QSysCnfGeneralSetting</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Lütfen önce cihaza giriş yapın!</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>QSysCnfPeripheralSetting</name>
    <message>
        <source>Cover</source>
        <translation>Üzerine yaz</translation>
    </message>
    <message>
        <source>Stop Record</source>
        <translation>Kaydı durdur</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Cihaz</translation>
    </message>
    <message>
        <source>Used Space</source>
        <translation>Kullanılan alan</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>Kapasite</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Durum</translation>
    </message>
    <message>
        <source>QSysCnfPeripheralSetting</source>
        <translation>QSysCnfPeripheralSetting</translation>
    </message>
    <message>
        <source>Disk Full</source>
        <translation>Disk dolunca</translation>
    </message>
    <message>
        <source>Formatting</source>
        <translation>Biçimlendir</translation>
    </message>
    <message>
        <source>Formatting…</source>
        <translation>Biçimlendiriliyor…</translation>
    </message>
    <message>
        <source>USB Disk</source>
        <translation>USB disk</translation>
    </message>
    <message>
        <source>HDD</source>
        <translation>HDD</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Being Written</source>
        <translation>Yazılıyor</translation>
    </message>
    <message>
        <source>Disk partition anomaly</source>
        <translation>Disk bölümü hatası</translation>
    </message>
    <message>
        <source>Mount point exception</source>
        <translation>Bağlama noktası hatası</translation>
    </message>
    <message>
        <source>Caveat</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>Disk Sleep</source>
        <translation>Disk uykuda</translation>
    </message>
    <message>
        <source>Waiting for formatting</source>
        <translation>Biçimlendirme bekleniyor</translation>
    </message>
    <message>
        <source>Formating</source>
        <translation>Biçimlendiriliyor</translation>
    </message>
    <message>
        <source>Formation finished</source>
        <translation>Biçimlendirme tamamlandı</translation>
    </message>
    <message>
        <source>Formation Failed</source>
        <translation>Biçimlendirme başarısız</translation>
    </message>
    <message>
        <source>Awaiting repair</source>
        <translation>Onarım bekleniyor</translation>
    </message>
    <message>
        <source>Under repair</source>
        <translation>Onarılıyor</translation>
    </message>
    <message>
        <source>Repaired successfully</source>
        <translation>Onarıldı</translation>
    </message>
    <message>
        <source>Repaired failed</source>
        <translation>Onarım başarısız</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>Anormal</translation>
    </message>
    <message>
        <source>locked</source>
        <translation>kilitli</translation>
    </message>
    <message>
        <source>Unknown(%1)</source>
        <translation>Bilinmiyor(%1)</translation>
    </message>
    <message>
        <source>Smart Coverage</source>
        <translation>Akıllı üzerine yazma</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Lütfen önce cihaza giriş yapın!</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>Please select a device</source>
        <translation>Lütfen bir cihaz seçin</translation>
    </message>
    <message>
        <source>Formating will Erase All Data in Selected Partition,Sure to Format?</source>
        <translation>Biçimlendirme seçili bölümdeki tüm verileri siler. Biçimlendirilsin mi?</translation>
    </message>
    <message>
        <source>The NVR&apos;s disk list could not be read. Open the page again to retry.</source>
        <translation>NVR&apos;ın disk listesi okunamadı. Yeniden denemek için sayfayı tekrar açın.</translation>
    </message>
    <message>
        <source>The disk states could not be read: those shown may be out of date.</source>
        <translation>Disk durumları okunamadı: gösterilenler güncel olmayabilir.</translation>
    </message>
</context>
<context>
    <name>QSysCnfPreviewSetting</name>
    <message>
        <source>Disable</source>
        <translation>Devre dışı</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>No overlying</source>
        <translation>Bindirme yok</translation>
    </message>
    <message>
        <source>Overlying Resolution</source>
        <translation>Çözünürlük bindir</translation>
    </message>
    <message>
        <source>Overlying Bitrate</source>
        <translation>Bit hızı bindir</translation>
    </message>
    <message>
        <source>Overlying Resolution and Bitrate</source>
        <translation>Çözünürlük ve bit hızı bindir</translation>
    </message>
    <message>
        <source>Left-Top</source>
        <translation>Sol üst</translation>
    </message>
    <message>
        <source>Left-Bott</source>
        <translation>Sol alt</translation>
    </message>
    <message>
        <source>Right-Top</source>
        <translation>Sağ üst</translation>
    </message>
    <message>
        <source>Right-Bott</source>
        <translation>Sağ alt</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Yok</translation>
    </message>
    <message>
        <source>QSysCnfPreviewSetting</source>
        <translation>QSysCnfPreviewSetting</translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation>IP kanalı</translation>
    </message>
    <message>
        <source>OSD Display</source>
        <translation>OSD gösterimi</translation>
    </message>
    <message>
        <source>Overlying Info</source>
        <translation>Bindirme bilgisi</translation>
    </message>
    <message>
        <source>Title Position</source>
        <translation>Başlık konumu</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>Kanal adı</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopyala</translation>
    </message>
    <message>
        <source>Time Position</source>
        <translation>Zaman konumu</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>Zaman biçimi</translation>
    </message>
    <message>
        <source>hide Week</source>
        <translation>Haftayı gizle</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Uygula</translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation>Cihaz çevrimdışı</translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation>ONVIF protokolüyle bağlı cihazlar kanal ayarlarını desteklemez</translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation>RTSP protokolüyle bağlı cihazlar kanal ayarlarını desteklemez</translation>
    </message>
    <message>
        <source>Channel Name-Channel options</source>
        <translation>Kanal adı-Kanal seçenekleri</translation>
    </message>
    <message>
        <source>Preview-Channel options</source>
        <translation>Önizleme-Kanal seçenekleri</translation>
    </message>
    <message>
        <source>The time and title must be in a different horizontal position!</source>
        <translation>Zaman ve başlık farklı yatay konumda olmalı!</translation>
    </message>
    <message>
        <source>Maximum support input Two hundred and fifty-five bytes,</source>
        <translation>En fazla 255 bayt girilebilir,</translation>
    </message>
    <message>
        <source>one chinese character is two bytes.</source>
        <translation>bir Çince karakter iki bayttır.</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Yapılandırma başarılı</translation>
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
        <translation>IP kanalı</translation>
    </message>
    <message>
        <source>NoRecord</source>
        <translation>Kayıt yok</translation>
    </message>
    <message>
        <source>TimeRecord</source>
        <translation>Zamanlı kayıt</translation>
    </message>
    <message>
        <source>Copy Setting to</source>
        <translation>Ayarı kopyala:</translation>
    </message>
    <message>
        <source>All Channels</source>
        <translation>Tüm kanallar</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Uygula</translation>
    </message>
    <message>
        <source>This client does not read or change an NVR&apos;s recording plan. Set the plan in the NVR&apos;s own menu (Record Config on the NVR&apos;s screen or web page).</source>
        <translation>Bu istemci NVR&apos;ın kayıt planını okumaz ve değiştirmez. Planı NVR&apos;ın kendi menüsünden ayarlayın (NVR ekranında veya web sayfasında Kayıt ayarları).</translation>
    </message>
</context>
<context>
    <name>QSysCnfStreamSetting</name>
    <message>
        <source>Enable</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Devre dışı</translation>
    </message>
    <message>
        <source>QSysCnfStreamSetting</source>
        <translation>QSysCnfStreamSetting</translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation>IP kanalı</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>Alt akış</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Sıkıştırma</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Çözünürlük</translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation>Bit hızı denetimi</translation>
    </message>
    <message>
        <source>I frame Interval</source>
        <translation>I kare aralığı</translation>
    </message>
    <message>
        <source>[1~200]</source>
        <translation>[1~200]</translation>
    </message>
    <message>
        <source>Bit Rate(kbps)</source>
        <translation>Bit hızı(kbps)</translation>
    </message>
    <message>
        <source>[200~8000]</source>
        <translation>[200~8000]</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>Kare hızı</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopyala</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>Locked Config</source>
        <translation>Kilitli ayar</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Uygula</translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation>Cihaz çevrimdışı</translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation>ONVIF protokolüyle bağlı cihazlar kanal ayarlarını desteklemez</translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation>RTSP protokolüyle bağlı cihazlar kanal ayarlarını desteklemez</translation>
    </message>
    <message>
        <source>Stream Setting-Channel options</source>
        <translation>Akış ayarı-Kanal seçenekleri</translation>
    </message>
    <message>
        <source>Input data is not legal!</source>
        <translation>Girilen veri geçersiz!</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Yapılandırma başarılı</translation>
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
        <translation>Temel bilgiler</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Seri numarası</translation>
    </message>
    <message>
        <source>Product Model</source>
        <translation>Ürün modeli</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>kopyala</translation>
    </message>
    <message>
        <source>Sofware Version</source>
        <translation>Yazılım sürümü</translation>
    </message>
    <message>
        <source>Follow the Public WeChat</source>
        <translation>WeChat hesabımızı takip edin</translation>
    </message>
    <message>
        <source>Get more Information</source>
        <translation>Daha fazla bilgi alın</translation>
    </message>
    <message>
        <source>Phone Monitoring</source>
        <translation>Telefonla izleme</translation>
    </message>
    <message>
        <source>Telnet Port</source>
        <translation>Telnet portu</translation>
    </message>
    <message>
        <source>Hardware Version</source>
        <translation>Donanım sürümü</translation>
    </message>
    <message>
        <source>Cloud ID</source>
        <translation>Bulut ID</translation>
    </message>
    <message>
        <source>QR Tip</source>
        <translation>QR ipucu</translation>
    </message>
    <message>
        <source>Scan QR code Download APP,
get the device ID</source>
        <translation>QR kodu tarayıp uygulamayı indirin,
cihaz ID&apos;sini alın</translation>
    </message>
</context>
<context>
    <name>QSysCnfTimeSetting</name>
    <message>
        <source>(GMT)Dublin,London,Lisbon,Casablanca</source>
        <translation>(GMT)Dublin,Londra,Lizbon,Kazablanka</translation>
    </message>
    <message>
        <source>(GMT+01:00)Amsterdam,Berlin,Madrid,Paris,Rome</source>
        <translation>(GMT+01:00)Amsterdam,Berlin,Madrid,Paris,Roma</translation>
    </message>
    <message>
        <source>(GMT+02:00)Athens,Jerusalem,Cairo,South Africa,Warsaw</source>
        <translation>(GMT+02:00)Atina,Kudüs,Kahire,Güney Afrika,Varşova</translation>
    </message>
    <message>
        <source>(GMT+03:00)Baghdad,Kuwait,Riyadh,Moscow</source>
        <translation>(GMT+03:00)Bağdat,Kuveyt,Riyad,Moskova</translation>
    </message>
    <message>
        <source>(GMT+03:30)Tehran</source>
        <translation>(GMT+03:30)Tahran</translation>
    </message>
    <message>
        <source>(GMT+04:00)Caucasian standard time,Abu Dhabi,Baku</source>
        <translation>(GMT+04:00)Kafkasya standart saati,Abu Dabi,Bakü</translation>
    </message>
    <message>
        <source>(GMT+4:30)Kabul</source>
        <translation>(GMT+4:30)Kabil</translation>
    </message>
    <message>
        <source>(GMT+05:00)in Fort Ye Catherine,Islamabad,Karachi</source>
        <translation>(GMT+05:00)Yekaterinburg,İslamabad,Karaçi</translation>
    </message>
    <message>
        <source>(GMT+05:30)Mumbai,Calcutta,Madras,New Delhi</source>
        <translation>(GMT+05:30)Mumbai,Kalküta,Madras,Yeni Delhi</translation>
    </message>
    <message>
        <source>(GMT+05:45)Kathmandu</source>
        <translation>(GMT+05:45)Katmandu</translation>
    </message>
    <message>
        <source>(GMT+06:00)Almaty,Colombo Dhaka,Novosibirsk</source>
        <translation>(GMT+06:00)Almatı,Kolombo,Dakka,Novosibirsk</translation>
    </message>
    <message>
        <source>(GMT+06:30)Yangon</source>
        <translation>(GMT+06:30)Yangon</translation>
    </message>
    <message>
        <source>(GMT+07:00)Bangkok,Hanoi,Jakarta</source>
        <translation>(GMT+07:00)Bangkok,Hanoi,Cakarta</translation>
    </message>
    <message>
        <source>(GMT+08:00)Beijing,Kuala Lumpur,Singapore</source>
        <translation>(GMT+08:00)Pekin,Kuala Lumpur,Singapur</translation>
    </message>
    <message>
        <source>(GMT+09:00)Osaka,Sapporo,Seoul,Tokyo,Yakutsk</source>
        <translation>(GMT+09:00)Osaka,Sapporo,Seul,Tokyo,Yakutsk</translation>
    </message>
    <message>
        <source>(GMT+09:30)Adelaide,Darwin</source>
        <translation>(GMT+09:30)Adelaide,Darwin</translation>
    </message>
    <message>
        <source>(GMT+10:00)Canberra,Guam,Melbourne,Sydney,Vladivostok</source>
        <translation>(GMT+10:00)Canberra,Guam,Melbourne,Sidney,Vladivostok</translation>
    </message>
    <message>
        <source>(GMT+11:00)Magadan,New Caledonia,Solomon Islands</source>
        <translation>(GMT+11:00)Magadan,Yeni Kaledonya,Solomon Adaları</translation>
    </message>
    <message>
        <source>(GMT+12:00)Oakland,Wellington,Fiji,Marshall Islands</source>
        <translation>(GMT+12:00)Auckland,Wellington,Fiji,Marshall Adaları</translation>
    </message>
    <message>
        <source>(GMT+13:00)Nukualofa,the Samoa Islands</source>
        <translation>(GMT+13:00)Nuku&apos;alofa,Samoa Adaları</translation>
    </message>
    <message>
        <source>(GMT-12:00)on the west,Eniwetok</source>
        <translation>(GMT-12:00)Uluslararası tarih çizgisi batısı</translation>
    </message>
    <message>
        <source>(GMT-11:00)Midway Islands,Samoa Islands</source>
        <translation>(GMT-11:00)Midway Adaları,Samoa Adaları</translation>
    </message>
    <message>
        <source>(GMT-10:00) Hawaii</source>
        <translation>(GMT-10:00) Hawaii</translation>
    </message>
    <message>
        <source>(GMT-9:00)Alaska</source>
        <translation>(GMT-9:00)Alaska</translation>
    </message>
    <message>
        <source>(GMT-8:00)Pacific time(USA and Canada),Warner</source>
        <translation>(GMT-8:00)Pasifik saati(ABD ve Kanada),Tijuana</translation>
    </message>
    <message>
        <source>(GMT-7:00)mountain time(USA and Canada) Arizona</source>
        <translation>(GMT-7:00)Dağ saati(ABD ve Kanada),Arizona</translation>
    </message>
    <message>
        <source>(GMT-6:00)Central time(USA and Canada),Mexico City</source>
        <translation>(GMT-6:00)Merkezi saat(ABD ve Kanada),Meksiko</translation>
    </message>
    <message>
        <source>(GMT-5:00)Eastern time(U.S. and Canada),Bogota</source>
        <translation>(GMT-5:00)Doğu saati(ABD ve Kanada),Bogota</translation>
    </message>
    <message>
        <source>(GMT-4:30)Caracas</source>
        <translation>(GMT-4:30)Karakas</translation>
    </message>
    <message>
        <source>(GMT-4:00)The Atlantic time(Canada),La Paz</source>
        <translation>(GMT-4:00)Atlantik saati(Kanada),La Paz</translation>
    </message>
    <message>
        <source>(GMT-3:30)Newfoundland</source>
        <translation>(GMT-3:30)Newfoundland</translation>
    </message>
    <message>
        <source>(GMT-3:00)Brasilia,Buenos Aires,Georgetown</source>
        <translation>(GMT-3:00)Brasilia,Buenos Aires,Georgetown</translation>
    </message>
    <message>
        <source>(GMT-2:00)In the Atlantic,ascension islands, the island of St.Helena</source>
        <translation>(GMT-2:00)Orta Atlantik,Ascension Adası,St. Helena</translation>
    </message>
    <message>
        <source>(GMT-1:00)The fast islands,Cape Verde Islands</source>
        <translation>(GMT-1:00)Azor Adaları,Yeşil Burun Adaları</translation>
    </message>
    <message>
        <source>January</source>
        <translation>Ocak</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Şubat</translation>
    </message>
    <message>
        <source>March</source>
        <translation>Mart</translation>
    </message>
    <message>
        <source>April</source>
        <translation>Nisan</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Mayıs</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Haziran</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Temmuz</translation>
    </message>
    <message>
        <source>August</source>
        <translation>Ağustos</translation>
    </message>
    <message>
        <source>September</source>
        <translation>Eylül</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Ekim</translation>
    </message>
    <message>
        <source>November</source>
        <translation>Kasım</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Aralık</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Birinci</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>İkinci</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>Üçüncü</translation>
    </message>
    <message>
        <source>fourth</source>
        <translation>dördüncü</translation>
    </message>
    <message>
        <source>Finally</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Pazar</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Pazartesi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Salı</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Çarşamba</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Perşembe</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Cuma</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Cumartesi</translation>
    </message>
    <message>
        <source>Delayed</source>
        <translation>Geri</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>İleri</translation>
    </message>
    <message>
        <source>QSysCnfTimeSetting</source>
        <translation>QSysCnfTimeSetting</translation>
    </message>
    <message>
        <source>Date TimeZone NTP Set</source>
        <translation>Tarih, saat dilimi ve NTP ayarı</translation>
    </message>
    <message>
        <source>HH:MM</source>
        <translation>SS:DD</translation>
    </message>
    <message>
        <source>Date Format</source>
        <translation>Tarih biçimi</translation>
    </message>
    <message>
        <source>System Time</source>
        <translation>Sistem saati</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Bitiş zamanı</translation>
    </message>
    <message>
        <source>Clock Adjust</source>
        <translation>Saat ayarı</translation>
    </message>
    <message>
        <source>MM</source>
        <translation>dk</translation>
    </message>
    <message>
        <source>Usable DST</source>
        <translation>Yaz saatini etkinleştir</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Başlangıç zamanı</translation>
    </message>
    <message>
        <source>Time Zone Set</source>
        <translation>Saat dilimi ayarı</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Uygula</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Lütfen önce cihaza giriş yapın!</translation>
    </message>
    <message>
        <source>NVR clock adjustment can not be less than or equal to zero!</source>
        <translation>NVR saat ayarı sıfır veya daha küçük olamaz!</translation>
    </message>
    <message>
        <source>NVR clock adjustment can not be greater than 60 minutes!</source>
        <translation>NVR saat ayarı 60 dakikadan büyük olamaz!</translation>
    </message>
    <message>
        <source>Time Config Fail!</source>
        <translation>Zaman ayarı başarısız!</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>QSysCnfUserSetting</name>
    <message>
        <source>Remote</source>
        <translation>Uzak</translation>
    </message>
    <message>
        <source>NVR Locate</source>
        <translation>NVR yerel</translation>
    </message>
    <message>
        <source>Locate</source>
        <translation>Kilitli</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Devre dışı</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Seri numarası</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Durum</translation>
    </message>
    <message>
        <source>Usable</source>
        <translation>Kullanılabilir</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Düzenle</translation>
    </message>
    <message>
        <source>Authority</source>
        <translation>Yetki</translation>
    </message>
    <message>
        <source>QSysCnfUserSetting</source>
        <translation>QSysCnfUserSetting</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please select a user first!</source>
        <translation>Lütfen önce bir kullanıcı seçin!</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>Lütfen önce cihaza giriş yapın!</translation>
    </message>
    <message>
        <source>Cannot delete online users!</source>
        <translation>Çevrimiçi kullanıcılar silinemez!</translation>
    </message>
    <message>
        <source>Delete User Fail</source>
        <translation>Kullanıcı silinemedi</translation>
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
        <translation>Yönetici</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operatör</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>İzleyici</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Devre dışı</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>Jan.</source>
        <translation>Oca.</translation>
    </message>
    <message>
        <source>Feb.</source>
        <translation>Şub.</translation>
    </message>
    <message>
        <source>Mar.</source>
        <translation>Mar.</translation>
    </message>
    <message>
        <source>Apr.</source>
        <translation>Nis.</translation>
    </message>
    <message>
        <source>May.</source>
        <translation>May.</translation>
    </message>
    <message>
        <source>Jun.</source>
        <translation>Haz.</translation>
    </message>
    <message>
        <source>Jui.</source>
        <translation>Tem.</translation>
    </message>
    <message>
        <source>Aug.</source>
        <translation>Ağu.</translation>
    </message>
    <message>
        <source>Sep.</source>
        <translation>Eyl.</translation>
    </message>
    <message>
        <source>Oct.</source>
        <translation>Eki.</translation>
    </message>
    <message>
        <source>Nov.</source>
        <translation>Kas.</translation>
    </message>
    <message>
        <source>Dec.</source>
        <translation>Ara.</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Birinci</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>İkinci</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>Üçüncü</translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation>Dördüncü</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Pazar</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Pazartesi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Salı</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Çarşamba</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Perşembe</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Cuma</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Cumartesi</translation>
    </message>
    <message>
        <source>30 minutes</source>
        <translation>30 dakika</translation>
    </message>
    <message>
        <source>60 minutes</source>
        <translation>60 dakika</translation>
    </message>
    <message>
        <source>90 minutes</source>
        <translation>90 dakika</translation>
    </message>
    <message>
        <source>120 minutes</source>
        <translation>120 dakika</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuel</translation>
    </message>
    <message>
        <source>NTP Server</source>
        <translation>NTP sunucusu</translation>
    </message>
    <message>
        <source>Cloud Server</source>
        <translation>Bulut sunucusu</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Basitleştirilmiş Çince</translation>
    </message>
    <message>
        <source>Traditional Chinese</source>
        <translation>Geleneksel Çince</translation>
    </message>
    <message>
        <source>EngLish</source>
        <translation>İngilizce</translation>
    </message>
    <message>
        <source>FLASH</source>
        <translation>FLASH</translation>
    </message>
    <message>
        <source>Stop When Full</source>
        <translation>Dolunca durdur</translation>
    </message>
    <message>
        <source>Overwrite When Full</source>
        <translation>Dolunca üzerine yaz</translation>
    </message>
    <message>
        <source>Upload to FTP</source>
        <translation>FTP&apos;ye yükle</translation>
    </message>
    <message>
        <source>Send to Email</source>
        <translation>E-postaya gönder</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>Her gün</translation>
    </message>
    <message>
        <source>(GMT-12:00)On the west, Eniwetok</source>
        <translation>(GMT-12:00)Uluslararası tarih çizgisi batısı</translation>
    </message>
    <message>
        <source>(GMT-11:00)Midway Islands, Samoa Islands</source>
        <translation>(GMT-11:00)Midway Adaları, Samoa Adaları</translation>
    </message>
    <message>
        <source>(GMT-10:00)Hawaii</source>
        <translation>(GMT-10:00)Hawaii</translation>
    </message>
    <message>
        <source>(GMT-09:00)Alaska</source>
        <translation>(GMT-09:00)Alaska</translation>
    </message>
    <message>
        <source>(GMT-08:00)Pacific time (USA and Canada), Warner</source>
        <translation>(GMT-08:00)Pasifik saati (ABD ve Kanada), Tijuana</translation>
    </message>
    <message>
        <source>(GMT-07:00)mountain time (USA and Canada), Arizona</source>
        <translation>(GMT-07:00)Dağ saati (ABD ve Kanada), Arizona</translation>
    </message>
    <message>
        <source>(GMT-06:00)Central time (USA and Canada), Mexico City</source>
        <translation>(GMT-06:00)Merkezi saat (ABD ve Kanada), Meksiko</translation>
    </message>
    <message>
        <source>(GMT-05:00)Eastern time (U.S. and Canada), Bogota</source>
        <translation>(GMT-05:00)Doğu saati (ABD ve Kanada), Bogota</translation>
    </message>
    <message>
        <source>(GMT-04:30)Caracas</source>
        <translation>(GMT-04:30)Karakas</translation>
    </message>
    <message>
        <source>(GMT-04:00)The Atlantic time (Canada), La Paz</source>
        <translation>(GMT-04:00)Atlantik saati (Kanada), La Paz</translation>
    </message>
    <message>
        <source>(GMT-03:30)Newfoundland</source>
        <translation>(GMT-03:30)Newfoundland</translation>
    </message>
    <message>
        <source>(GMT-03:00)Brasilia, Buenos Aires, Georgetown</source>
        <translation>(GMT-03:00)Brasilia, Buenos Aires, Georgetown</translation>
    </message>
    <message>
        <source>(GMT-02:00)In the Atlantic, ascension islands, the island of St. Helena</source>
        <translation>(GMT-02:00)Orta Atlantik, Ascension Adası, St. Helena</translation>
    </message>
    <message>
        <source>(GMT-01:00)The fast islands, Cape Verde Islands</source>
        <translation>(GMT-01:00)Azor Adaları, Yeşil Burun Adaları</translation>
    </message>
    <message>
        <source>(GMT)Dublin, London, Lisbon, Casablanca</source>
        <translation>(GMT)Dublin, Londra, Lizbon, Kazablanka</translation>
    </message>
    <message>
        <source>(GMT+01:00)Amsterdam, Berlin, Madrid, Paris, Rome</source>
        <translation>(GMT+01:00)Amsterdam, Berlin, Madrid, Paris, Roma</translation>
    </message>
    <message>
        <source>(GMT+02:00)Athens, Jerusalem, Cairo, South Africa, Warsaw</source>
        <translation>(GMT+02:00)Atina, Kudüs, Kahire, Güney Afrika, Varşova</translation>
    </message>
    <message>
        <source>(GMT+03:00)Baghdad, Kuwait, Riyadh, Moscow</source>
        <translation>(GMT+03:00)Bağdat, Kuveyt, Riyad, Moskova</translation>
    </message>
    <message>
        <source>(GMT+03:30)Tehran</source>
        <translation>(GMT+03:30)Tahran</translation>
    </message>
    <message>
        <source>(GMT+04:00)Caucasian standard time, Abu Dhabi, Baku</source>
        <translation>(GMT+04:00)Kafkasya standart saati, Abu Dabi, Bakü</translation>
    </message>
    <message>
        <source>(GMT+04:30)Kabul</source>
        <translation>(GMT+04:30)Kabil</translation>
    </message>
    <message>
        <source>(GMT+05:00)in Fort Ye Catherine, Islamabad, Karachi</source>
        <translation>(GMT+05:00)Yekaterinburg, İslamabad, Karaçi</translation>
    </message>
    <message>
        <source>(GMT+05:30)Mumbai, Calcutta, Madras, New Delhi</source>
        <translation>(GMT+05:30)Mumbai, Kalküta, Madras, Yeni Delhi</translation>
    </message>
    <message>
        <source>(GMT+05:45)Kathmandu</source>
        <translation>(GMT+05:45)Katmandu</translation>
    </message>
    <message>
        <source>(GMT+06:00)Almaty, Colombo, Dhaka, Novosibirsk</source>
        <translation>(GMT+06:00)Almatı, Kolombo, Dakka, Novosibirsk</translation>
    </message>
    <message>
        <source>(GMT+06:30)Yangon</source>
        <translation>(GMT+06:30)Yangon</translation>
    </message>
    <message>
        <source>(GMT+07:00)Bangkok, Hanoi, Jakarta</source>
        <translation>(GMT+07:00)Bangkok, Hanoi, Cakarta</translation>
    </message>
    <message>
        <source>(GMT+08:00)Beijing, Kuala Lumpur, Singapore</source>
        <translation>(GMT+08:00)Pekin, Kuala Lumpur, Singapur</translation>
    </message>
    <message>
        <source>(GMT+09:00)Osaka, Sapporo, Seoul, Tokyo, Yakutsk</source>
        <translation>(GMT+09:00)Osaka, Sapporo, Seul, Tokyo, Yakutsk</translation>
    </message>
    <message>
        <source>(GMT+09:30)Adelaide, Darwin</source>
        <translation>(GMT+09:30)Adelaide, Darwin</translation>
    </message>
    <message>
        <source>(GMT+10:00)Canberra, Guam, Melbourne, Sydney, Vladivostok</source>
        <translation>(GMT+10:00)Canberra, Guam, Melbourne, Sidney, Vladivostok</translation>
    </message>
    <message>
        <source>(GMT+11:00)Magadan, New Caledonia, Solomon Islands</source>
        <translation>(GMT+11:00)Magadan, Yeni Kaledonya, Solomon Adaları</translation>
    </message>
    <message>
        <source>(GMT+12:00)Oakland, Wellington, Fiji, Marshall Islands</source>
        <translation>(GMT+12:00)Auckland, Wellington, Fiji, Marshall Adaları</translation>
    </message>
    <message>
        <source>(GMT+13:00)Nukualofa, the Samoa Islands</source>
        <translation>(GMT+13:00)Nuku&apos;alofa, Samoa Adaları</translation>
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
        <translation>Port 1</translation>
    </message>
    <message>
        <source>Normally Closed</source>
        <translation>Normalde kapalı</translation>
    </message>
    <message>
        <source>Normally Open</source>
        <translation>Normalde açık</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Yüksek</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Düşük</translation>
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
        <translation>Zamana göre etkin</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Otomatik</translation>
    </message>
    <message>
        <source>passive</source>
        <translation>pasif</translation>
    </message>
    <message>
        <source>active</source>
        <translation>aktif</translation>
    </message>
    <message>
        <source>day and night</source>
        <translation>gece ve gündüz</translation>
    </message>
    <message>
        <source>Manual mode</source>
        <translation>Manuel mod</translation>
    </message>
    <message>
        <source>Inverse passive</source>
        <translation>Ters pasif</translation>
    </message>
    <message>
        <source>Soft photosensitive</source>
        <translation>Yumuşak ışık algılama</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Orta</translation>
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
        <translation>Gece</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Gündüz</translation>
    </message>
    <message>
        <source>Indoor</source>
        <translation>İç mekân</translation>
    </message>
    <message>
        <source>outdoor</source>
        <translation>dış mekân</translation>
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
        <translation>Otomatik beyaz dengesi</translation>
    </message>
    <message>
        <source>Locke White Balance</source>
        <translation>Beyaz dengesini kilitle</translation>
    </message>
    <message>
        <source>Incandescent lamp</source>
        <translation>Akkor lamba</translation>
    </message>
    <message>
        <source>Diurnal lamp</source>
        <translation>Floresan lamba</translation>
    </message>
    <message>
        <source>Warm light lamp</source>
        <translation>Sıcak ışık lambası</translation>
    </message>
    <message>
        <source>Tungsten lamp</source>
        <translation>Tungsten lamba</translation>
    </message>
    <message>
        <source>Manual White Balance</source>
        <translation>Manuel beyaz dengesi</translation>
    </message>
    <message>
        <source>According To Time</source>
        <translation>Zamana göre</translation>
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
        <translation>1 dakika</translation>
    </message>
    <message>
        <source>10 minutes</source>
        <translation>10 dakika</translation>
    </message>
    <message>
        <source>20 minutes</source>
        <translation>20 dakika</translation>
    </message>
    <message>
        <source>40 minutes</source>
        <translation>40 dakika</translation>
    </message>
    <message>
        <source>50 minutes</source>
        <translation>50 dakika</translation>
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
        <translation>Şifresiz</translation>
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
        <translation>Alt akış</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Video And Audio</source>
        <translation>Video ve ses</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>Main Strem</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>SD1,SD2,USB storage</source>
        <translation>SD1,SD2,USB depolama</translation>
    </message>
    <message>
        <source>SD1,USB,SD2 storage</source>
        <translation>SD1,USB,SD2 depolama</translation>
    </message>
    <message>
        <source>SD2,SD1,USB storage</source>
        <translation>SD2,SD1,USB depolama</translation>
    </message>
    <message>
        <source>SD2,USB,SD1 storage</source>
        <translation>SD2,USB,SD1 depolama</translation>
    </message>
    <message>
        <source>USB,SD1,SD2 storage</source>
        <translation>USB,SD1,SD2 depolama</translation>
    </message>
    <message>
        <source>USB,SD2,SD1 storage</source>
        <translation>USB,SD2,SD1 depolama</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Kaydı durdur</translation>
    </message>
    <message>
        <source>Overlay Write</source>
        <translation>Üzerine yaz</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 dakika</translation>
    </message>
    <message>
        <source>20 Minutes</source>
        <translation>20 dakika</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 dakika</translation>
    </message>
    <message>
        <source>Left Top corner</source>
        <translation>Sol üst köşe</translation>
    </message>
    <message>
        <source>Right Top corner</source>
        <translation>Sağ üst köşe</translation>
    </message>
    <message>
        <source>Left Bottom corner</source>
        <translation>Sol alt köşe</translation>
    </message>
    <message>
        <source>Right Buttom corner</source>
        <translation>Sağ alt köşe</translation>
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
        <translation>Çözünürlük</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bit hızı</translation>
    </message>
    <message>
        <source>Resolution and Bitrate</source>
        <translation>Çözünürlük ve bit hızı</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Anlık görüntü</translation>
    </message>
</context>
<context>
    <name>ReachabilityCheck</name>
    <message>
        <source>The device did not answer in time</source>
        <translation>Cihaz zamanında yanıt vermedi</translation>
    </message>
    <message>
        <source>The address is not valid</source>
        <translation>Adres geçerli değil</translation>
    </message>
    <message>
        <source>The device refused the connection</source>
        <translation>Cihaz bağlantıyı reddetti</translation>
    </message>
    <message>
        <source>The address was not found</source>
        <translation>Adres bulunamadı</translation>
    </message>
    <message>
        <source>The device cannot be reached</source>
        <translation>Cihaza ulaşılamıyor</translation>
    </message>
</context>
<context>
    <name>RealPlayMenu</name>
    <message>
        <source>Stream</source>
        <translation>Akış</translation>
    </message>
    <message>
        <source>Stop preview</source>
        <translation>Önizlemeyi durdur</translation>
    </message>
    <message>
        <source>Stop all preview</source>
        <translation>Tüm önizlemeleri durdur</translation>
    </message>
    <message>
        <source>Manual recording</source>
        <translation>Manuel kayıt</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Görüntü al</translation>
    </message>
    <message>
        <source>Intercom</source>
        <translation>İnterkom</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ses</translation>
    </message>
    <message>
        <source>Drive Away</source>
        <translation>Uzaklaştır</translation>
    </message>
    <message>
        <source>Remote Setting</source>
        <translation>Uzaktan ayar</translation>
    </message>
    <message>
        <source>Sync.time</source>
        <translation>Saati eşitle</translation>
    </message>
    <message>
        <source>Video Manage</source>
        <translation>Kayıt yönetimi</translation>
    </message>
    <message>
        <source>Mainstream</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>Substream</source>
        <translation>Alt akış</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
</context>
<context>
    <name>RecordSchedule</name>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into is not a folder of its own (a link, another drive or a file is in its place): nothing is recorded there until it is a folder again.</source>
        <translation>“%2” stratejisinin kayıt yaptığı %1 klasörü kendine ait bir klasör değil (yerinde bir bağlantı, başka bir sürücü ya da bir dosya var): yeniden bir klasör olana kadar oraya kayıt yapılmaz.</translation>
    </message>
    <message>
        <source>The stored recording strategies could not be read (error %1). They are kept as they are. The list shows a default strategy for this session only, and no change of the strategies can be saved until they can be read again.</source>
        <translation>Kayıtlı kayıt stratejileri okunamadı (hata %1). Oldukları gibi saklanıyorlar. Liste yalnızca bu oturum için varsayılan bir strateji gösteriyor ve stratejiler yeniden okunabilene kadar hiçbir değişiklik kaydedilemez.</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Yapılandırma</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Etkinleştir</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>  Record Device</source>
        <translation>  Kayıt cihazı</translation>
    </message>
    <message>
        <source>Add Strategy</source>
        <translation>Strateji ekle</translation>
    </message>
    <message>
        <source>Delete Strategy</source>
        <translation>Stratejiyi sil</translation>
    </message>
    <message>
        <source>  Record time</source>
        <translation>  Kayıt zamanı</translation>
    </message>
    <message>
        <source>All day</source>
        <translation>Tüm gün</translation>
    </message>
    <message>
        <source>Workday</source>
        <translation>İş günü</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Özel</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Pazartesi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Salı</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Çarşamba</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Perşembe</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Cuma</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Cumartesi</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Pazar</translation>
    </message>
    <message>
        <source>Drag up the time period for removal</source>
        <translation>Kaldırmak için zaman dilimini yukarı sürükleyin</translation>
    </message>
    <message>
        <source>Record strategy</source>
        <translation>Kayıt stratejisi</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Durdur</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Başlat</translation>
    </message>
    <message>
        <source>Stop record</source>
        <translation>Kaydı durdur</translation>
    </message>
    <message>
        <source>Start record</source>
        <translation>Kaydı başlat</translation>
    </message>
    <message>
        <source>Please add at least one device</source>
        <translation>Lütfen en az bir cihaz ekleyin</translation>
    </message>
    <message>
        <source>Please add at least one video save path</source>
        <translation>Lütfen en az bir video kayıt yolu ekleyin</translation>
    </message>
    <message>
        <source>No available disk, please configure the disk</source>
        <translation>Kullanılabilir disk yok, lütfen disk yapılandırın</translation>
    </message>
    <message>
        <source>There is not enough storage space to save the video file.</source>
        <translation>Video dosyasını kaydetmek için yeterli depolama alanı yok.</translation>
    </message>
    <message>
        <source>There is not enough disk space, the video will stop.</source>
        <translation>Disk alanı yetersiz, kayıt duracak.</translation>
    </message>
    <message>
        <source>The strategy name is too long to be stored, please use a shorter one</source>
        <translation>Strateji adı kaydedilemeyecek kadar uzun, lütfen daha kısa bir ad kullanın</translation>
    </message>
    <message>
        <source>The strategy is in the record, are you sure you want to delete it?</source>
        <translation>Strateji kayıtta, silmek istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this strategy?</source>
        <translation>Bu stratejiyi silmek istediğinizden emin misiniz?</translation>
    </message>
    <message>
        <source>Please select the device you want to delete!</source>
        <translation>Lütfen silinecek cihazı seçin!</translation>
    </message>
    <message>
        <source>The video save path %1 of the strategy &quot;%2&quot; is not available. Its recording stops until the path is back.</source>
        <translation>&quot;%2&quot; stratejisinin video kayıt yolu %1 kullanılamıyor. Yol geri gelene kadar kayıt durur.</translation>
    </message>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into was moved to another drive or removed while it recorded, with the files recorded in it. Recording goes on in %1.</source>
        <translation>&quot;%2&quot; stratejisinin kayıt yaptığı %1 klasörü kayıt sırasında başka bir sürücüye taşındı ya da silindi; içine kaydedilen dosyalar da onunla birlikte. Kayıt %1 içinde sürüyor.</translation>
    </message>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into was moved to %3 while it recorded: the files recorded in it until then are there now. Recording goes on in %1.</source>
        <translation>&quot;%2&quot; stratejisinin kayıt yaptığı %1 klasörü kayıt sırasında %3 konumuna taşındı: o ana kadar kaydedilen dosyalar artık orada. Kayıt %1 içinde sürüyor.</translation>
    </message>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into was moved or removed while it recorded; where the files recorded in it are now is not known. Recording goes on in %1.</source>
        <translation>&quot;%2&quot; stratejisinin kayıt yaptığı %1 klasörü kayıt sırasında taşındı ya da silindi; içine kaydedilen dosyaların şimdi nerede olduğu bilinmiyor. Kayıt %1 içinde sürüyor.</translation>
    </message>
    <message>
        <source>The video save path %1 of the strategy &quot;%2&quot; was moved to another drive or removed while it recorded, with the files recorded in it. Its recording stops until the path is back.</source>
        <translation>&quot;%2&quot; stratejisinin video kayıt yolu %1 kayıt sırasında başka bir sürücüye taşındı ya da silindi; içine kaydedilen dosyalar da onunla birlikte. Yol geri gelene kadar kayıt durur.</translation>
    </message>
    <message>
        <source>The video save path %1 of the strategy &quot;%2&quot; was moved to %3 while it recorded: the files recorded in it until then are there now. Its recording stops until the path is back.</source>
        <translation>&quot;%2&quot; stratejisinin video kayıt yolu %1 kayıt sırasında %3 konumuna taşındı: o ana kadar kaydedilen dosyalar artık orada. Yol geri gelene kadar kayıt durur.</translation>
    </message>
    <message>
        <source>This strategy has no video save path, so it records nothing: no drive had more than %1 GB free when it was made. Click &quot;Configuration&quot; to add a folder to record to.</source>
        <translation>Bu stratejinin video kayıt yolu yok, bu yüzden hiçbir şey kaydetmiyor: oluşturulduğunda %1 GB üzerinde boş alanı olan bir sürücü yoktu. Kayıt klasörü eklemek için &quot;Yapılandırma&quot;ya tıklayın.</translation>
    </message>
    <message>
        <source>This strategy is switched on but was not started when the program started: none of its video save paths was there with at least %1 GB free. Free some space or click &quot;Configuration&quot; to choose another path, then click &quot;Start&quot;.</source>
        <translation>Bu strateji açık, ancak program başlarken başlatılamadı: video kayıt yollarının hiçbiri en az %1 GB boş alanla mevcut değildi. Biraz yer açın veya başka bir yol seçmek için &quot;Yapılandırma&quot;ya tıklayın, ardından &quot;Başlat&quot;a tıklayın.</translation>
    </message>
    <message>
        <source>Default Strategy</source>
        <translation>Varsayılan strateji</translation>
    </message>
    <message>
        <source>The recording strategy &quot;%1&quot; could not be saved: the database refused it.</source>
        <translation>&quot;%1&quot; kayıt stratejisi kaydedilemedi: veritabanı bunu reddetti.</translation>
    </message>
    <message>
        <source>These recording strategies could not be saved: the database refused it: %1</source>
        <translation>Bu kayıt stratejileri kaydedilemedi: veritabanı bunu reddetti: %1</translation>
    </message>
    <message>
        <source>The recording strategy &quot;%1&quot; could not be added: the database refused it.</source>
        <translation>&quot;%1&quot; kayıt stratejisi eklenemedi: veritabanı bunu reddetti.</translation>
    </message>
    <message>
        <source>The recording strategy &quot;%1&quot; could not be deleted: the database refused it.</source>
        <translation>&quot;%1&quot; kayıt stratejisi silinemedi: veritabanı bunu reddetti.</translation>
    </message>
</context>
<context>
    <name>RecordStopText</name>
    <message>
        <source>its folder is a link or on another drive, not a folder of its own</source>
        <translation>klasörü bir bağlantı ya da başka bir sürücüde, kendine ait bir klasör değil</translation>
    </message>
    <message>
        <source>the file could not be created (%1)</source>
        <translation>dosya oluşturulamadı (%1)</translation>
    </message>
    <message>
        <source>its stream is not playing yet</source>
        <translation>akışı henüz oynatılmıyor</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>disk dolu</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>dosya yazılamadı</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: %2. The file plays up to that moment.</source>
        <translation>%1 kaydı durdu: %2. Dosya o ana kadar oynatılabilir.</translation>
    </message>
    <message>
        <source>Recording of %1 could not start: %2. No file was written.</source>
        <translation>%1 kaydı başlatılamadı: %2. Hiçbir dosya yazılmadı.</translation>
    </message>
    <message>
        <source>its folder was moved or removed</source>
        <translation>klasörü taşındı veya silindi</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its folder was moved to another drive or removed while it was written, with the file written so far.</source>
        <translation>%1 kaydı durdu: klasörü yazılırken başka bir sürücüye taşındı ya da silindi; şimdiye kadar yazılan dosya da onunla birlikte.</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its folder was moved or removed. The file is now at %2 and plays up to that moment.</source>
        <translation>%1 kaydı durdu: klasörü taşındı veya silindi. Dosya artık %2 konumunda ve o ana kadar oynatılabilir.</translation>
    </message>
</context>
<context>
    <name>RecordWnd</name>
    <message>
        <source>Recording of %1 stopped: it could not go on in a new file because %2. The file written so far is at %3.</source>
        <translation>%1 kaydı durdu: yeni bir dosyada sürdürülemedi, çünkü %2. Şimdiye kadar yazılan dosya %3 konumunda.</translation>
    </message>
    <message>
        <source>the replay could not be recorded (error %1)</source>
        <translation>oynatma kaydedilemedi (hata %1)</translation>
    </message>
    <message>
        <source>Choose a camera or a channel in the list to download its recordings</source>
        <translation>Kayıtlarını indirmek için listeden bir kamera veya kanal seçin</translation>
    </message>
    <message>
        <source>This camera does not offer the download of its recordings</source>
        <translation>Bu kamera kayıtlarının indirilmesini sunmuyor</translation>
    </message>
    <message>
        <source>The device&apos;s owner has not shared the download of its recordings with you</source>
        <translation>Cihazın sahibi kayıtlarının indirilmesini sizinle paylaşmadı</translation>
    </message>
    <message>
        <source>The video is in %1 files:</source>
        <translation>Video %1 dosyada:</translation>
    </message>
    <message>
        <source>The download stalled and was stopped. Its files hold the video up to %1.</source>
        <translation>İndirme takıldı ve durduruldu. Dosyaları %1 zamanına kadar videoyu içerir.</translation>
    </message>
    <message>
        <source>Download failed, please download again! The video downloaded so far is kept in:</source>
        <translation>İndirme başarısız, lütfen yeniden indirin! Şimdiye kadar indirilen video şurada tutuluyor:</translation>
    </message>
    <message>
        <source>Capture failed. %1</source>
        <translation>Yakalama başarısız. %1</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Search device</source>
        <translation>Cihaz ara</translation>
    </message>
    <message>
        <source>Record Backup</source>
        <translation>Kayıt yedekleme</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Başlangıç zamanı</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Bitiş zamanı</translation>
    </message>
    <message>
        <source>Download Progress:</source>
        <translation>İndirme ilerlemesi:</translation>
    </message>
    <message>
        <source>Start Download</source>
        <translation>İndirmeyi başlat</translation>
    </message>
    <message>
        <source>End Download</source>
        <translation>İndirmeyi bitir</translation>
    </message>
    <message>
        <source>Open Download</source>
        <translation>İndirme klasörünü aç</translation>
    </message>
    <message>
        <source>Current Device:</source>
        <translation>Geçerli cihaz:</translation>
    </message>
    <message>
        <source>Inquire</source>
        <translation>Sorgula</translation>
    </message>
    <message>
        <source>Front end video</source>
        <translation>Ön uç video</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tümü</translation>
    </message>
    <message>
        <source>Timed video</source>
        <translation>Zamanlı kayıt</translation>
    </message>
    <message>
        <source>IO alarm</source>
        <translation>IO alarmı</translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation>Hareket algılama</translation>
    </message>
    <message>
        <source>Audio and video</source>
        <translation>Ses ve video</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>Sub-stream</source>
        <translation>Alt akış</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Oynat</translation>
    </message>
    <message>
        <source>Frame skip</source>
        <translation>Kare atla</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Durdur</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Önceki</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Sonraki</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Görüntü al</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Kayıt</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Tam ekran</translation>
    </message>
    <message>
        <source>multiple</source>
        <translation>Hız</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Ses</translation>
    </message>
    <message>
        <source>synchronous replay</source>
        <translation>eşzamanlı oynatma</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Duraklat</translation>
    </message>
    <message>
        <source>Ordinary</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Hareket</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Vehicle shape</source>
        <translation>Araç şekli</translation>
    </message>
    <message>
        <source>Human shape</source>
        <translation>İnsan şekli</translation>
    </message>
    <message>
        <source>License plate</source>
        <translation>Plaka</translation>
    </message>
    <message>
        <source>Human face</source>
        <translation>İnsan yüzü</translation>
    </message>
    <message>
        <source>animal</source>
        <translation>hayvan</translation>
    </message>
    <message>
        <source>high altitude parabola</source>
        <translation>yüksekten atılan cisim</translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation>Artan sıralama</translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation>Azalan sıralama</translation>
    </message>
    <message>
        <source>Cloud sort</source>
        <translation>Bulut sıralaması</translation>
    </message>
    <message>
        <source>Please select the device to operate</source>
        <translation>Lütfen işlem yapılacak cihazı seçin</translation>
    </message>
    <message>
        <source>Video is downloading, please wait for the download to finish.</source>
        <translation>Video indiriliyor, lütfen indirmenin bitmesini bekleyin.</translation>
    </message>
    <message>
        <source>The device was deleted, its video download has stopped.</source>
        <translation>Cihaz silindi, video indirmesi durduruldu.</translation>
    </message>
    <message>
        <source>%1,not available for download</source>
        <translation>%1,indirilemez</translation>
    </message>
    <message>
        <source>This device does not support downloading videos</source>
        <translation>Bu cihaz video indirmeyi desteklemiyor</translation>
    </message>
    <message>
        <source>Start time can not be greater than the end time.</source>
        <translation>Başlangıç zamanı bitiş zamanından büyük olamaz.</translation>
    </message>
    <message>
        <source>Cross-day download is not currently supported.</source>
        <translation>Günler arası indirme şu an desteklenmiyor.</translation>
    </message>
    <message>
        <source>Stop playback and start downloading videos?</source>
        <translation>Oynatma durdurulup video indirme başlatılsın mı?</translation>
    </message>
    <message>
        <source>Failed to log in to the device, please try again.</source>
        <translation>Cihaza giriş yapılamadı, lütfen tekrar deneyin.</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>Dosya dizini oluşturulamadı</translation>
    </message>
    <message>
        <source>Preparing download...</source>
        <translation>İndirme hazırlanıyor...</translation>
    </message>
    <message>
        <source>Start download</source>
        <translation>İndirmeyi başlat</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Failed to download the video file![%1]</source>
        <translation>Video dosyası indirilemedi![%1]</translation>
    </message>
    <message>
        <source>Failed to download the video file!</source>
        <translation>Video dosyası indirilemedi!</translation>
    </message>
    <message>
        <source>Download finished...</source>
        <translation>İndirme bitti...</translation>
    </message>
    <message>
        <source>download is over</source>
        <translation>indirme sona erdi</translation>
    </message>
    <message>
        <source>Download success!</source>
        <translation>İndirme başarılı!</translation>
    </message>
    <message>
        <source>There is no video in this time period.</source>
        <translation>Bu zaman diliminde video yok.</translation>
    </message>
    <message>
        <source>downloading...</source>
        <translation>indiriliyor...</translation>
    </message>
    <message>
        <source>The download stalled and was stopped. The file holds the video up to %1.</source>
        <translation>İndirme takıldı ve durduruldu. Dosya %1 zamanına kadar videoyu içerir.</translation>
    </message>
    <message>
        <source>The recording from %1 to %2 is missing.</source>
        <translation>%1 ile %2 arasındaki kayıt eksik.</translation>
    </message>
    <message>
        <source>invalid device</source>
        <translation>geçersiz cihaz</translation>
    </message>
    <message>
        <source>ONVIF devices do not support remote playback</source>
        <translation>ONVIF cihazları uzaktan oynatmayı desteklemez</translation>
    </message>
    <message>
        <source>No video playback permission</source>
        <translation>Video oynatma yetkisi yok</translation>
    </message>
    <message>
        <source>Waking up the device...</source>
        <translation>Cihaz uyandırılıyor...</translation>
    </message>
    <message>
        <source>Failed to wake up the device</source>
        <translation>Cihaz uyandırılamadı</translation>
    </message>
    <message>
        <source>No record!</source>
        <translation>Kayıt yok!</translation>
    </message>
    <message>
        <source>No remote permissions, the logged in user does not have corresponding remote permissions</source>
        <translation>Uzak yetki yok, giriş yapan kullanıcının gerekli uzak yetkileri yok</translation>
    </message>
    <message>
        <source>The maximum number of connections has been reached</source>
        <translation>En fazla bağlantı sayısına ulaşıldı</translation>
    </message>
    <message>
        <source>Download failed, please download again!</source>
        <translation>İndirme başarısız, lütfen yeniden indirin!</translation>
    </message>
    <message>
        <source>The playback data has ended and the video has been broadcast to the last time / latest time of the video on that day</source>
        <translation>Oynatma verisi sona erdi, video o günün son kayıt zamanına kadar oynatıldı</translation>
    </message>
    <message>
        <source>Failed to get playback data, locate and play a video at a certain time on a certain day, no video at that time and no video at subsequent times.</source>
        <translation>Oynatma verisi alınamadı: seçilen gün ve saatte ve sonrasında video yok.</translation>
    </message>
    <message>
        <source>The total number of playback channels is full. The number of remote playback channels supported by the current NVR model has reached the upper limit.</source>
        <translation>Oynatma kanalları dolu. Bu NVR modelinin desteklediği uzaktan oynatma kanalı sayısı üst sınıra ulaştı.</translation>
    </message>
    <message>
        <source>The device support simultaneous playback channels number is full</source>
        <translation>Cihazın desteklediği eşzamanlı oynatma kanalı sayısı dolu</translation>
    </message>
    <message>
        <source>The current number of previews is full</source>
        <translation>Önizleme sayısı dolu</translation>
    </message>
    <message>
        <source>The device is not connected to a hard disk</source>
        <translation>Cihaza sabit disk bağlı değil</translation>
    </message>
    <message>
        <source>Video is downloading, please stop downloading video first.</source>
        <translation>Video indiriliyor, lütfen önce indirmeyi durdurun.</translation>
    </message>
    <message>
        <source>Slow playback does not support recording</source>
        <translation>Yavaş oynatmada kayıt desteklenmez</translation>
    </message>
    <message>
        <source>Full screen display</source>
        <translation>Tam ekran gösterim</translation>
    </message>
    <message>
        <source>Standard display</source>
        <translation>Standart gösterim</translation>
    </message>
    <message>
        <source>The device could not be sent the playback command; the replay stays as it was.</source>
        <translation>Oynatma komutu cihaza gönderilemedi; oynatma olduğu gibi kaldı.</translation>
    </message>
    <message>
        <source>The device did not move the replay to the chosen time; it plays on from where it is.</source>
        <translation>Cihaz oynatmayı seçilen zamana taşımadı; oynatma bulunduğu yerden devam ediyor.</translation>
    </message>
    <message>
        <source>Capture failed</source>
        <translation>Görüntü alınamadı</translation>
    </message>
    <message>
        <source>Recording failed</source>
        <translation>Kayıt başarısız</translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation>İndirme başarısız</translation>
    </message>
    <message>
        <source>The recordings could not be read</source>
        <translation>Kayıtlar okunamadı</translation>
    </message>
    <message>
        <source>The recordings of this month could not be read</source>
        <translation>Bu ayın kayıtları okunamadı</translation>
    </message>
    <message>
        <source>Download failed: the disk is full. Free some space and download again.</source>
        <translation>İndirme başarısız: disk dolu. Yer açın ve yeniden indirin.</translation>
    </message>
    <message>
        <source>Download failed: the file could not be written. Download again.</source>
        <translation>İndirme başarısız: dosya yazılamadı. Yeniden indirin.</translation>
    </message>
    <message>
        <source>Replay failed, unknown reasons</source>
        <translation>Oynatma başarısız, neden bilinmiyor</translation>
    </message>
    <message>
        <source>Download failed: the folder of the file was moved to another drive or removed while it was written, with the file.</source>
        <translation>İndirme başarısız: dosyanın klasörü yazılırken başka bir sürücüye taşındı ya da silindi; dosya da onunla birlikte.</translation>
    </message>
    <message>
        <source>Download failed: the folder of the file was moved or removed. The file written so far is now at %1.</source>
        <translation>İndirme başarısız: dosyanın klasörü taşındı veya silindi. Şimdiye kadar yazılan dosya artık %1 konumunda.</translation>
    </message>
    <message>
        <source>Recording of %1 interrupted: its replay stopped. The file so far is saved; recording goes on in a new file when the replay plays again.</source>
        <translation>%1 kaydı kesildi: oynatması durdu. Şimdiye kadarki dosya kaydedildi; oynatma yeniden başladığında kayıt yeni bir dosyada sürer.</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its replay did not start again. No file was written.</source>
        <translation>%1 kaydı durdu: oynatması yeniden başlamadı. Hiçbir dosya yazılmadı.</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its replay did not start again. The file written so far is at %2.</source>
        <translation>%1 kaydı durdu: oynatması yeniden başlamadı. Şimdiye kadar yazılan dosya %2 konumunda.</translation>
    </message>
    <message>
        <source>%1 is no longer there: its folder was moved to another drive or removed while it was written.</source>
        <translation>%1 artık orada değil: klasörü yazılırken başka bir sürücüye taşındı ya da silindi.</translation>
    </message>
    <message>
        <source>prompt</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Download stopped: no video written</source>
        <translation>İndirme durduruldu: video yazılmadı</translation>
    </message>
    <message>
        <source>Download stopped: video up to %1</source>
        <translation>İndirme durduruldu: video %1 saatine kadar</translation>
    </message>
    <message>
        <source>Download failed: the file was removed while it was written.</source>
        <translation>İndirme başarısız: dosya yazılırken silindi.</translation>
    </message>
    <message>
        <source>No file holds video of the range.</source>
        <translation>Hiçbir dosya bu aralığın videosunu içermiyor.</translation>
    </message>
    <message>
        <source>The video downloaded so far is kept in:</source>
        <translation>Şimdiye kadar indirilen video şurada saklanıyor:</translation>
    </message>
    <message>
        <source>The download stalled and was stopped. No file holds video of the range.</source>
        <translation>İndirme takıldı ve durduruldu. Hiçbir dosya bu aralığın videosunu içermiyor.</translation>
    </message>
    <message>
        <source>A file that the program had set aside when it ended during an earlier removal or rename is back in its folder under another name (its own name is taken):</source>
        <translation>Programın daha önceki bir silme ya da yeniden adlandırma sırasında kapanırken bir kenara ayırdığı dosya, klasörüne başka bir adla geri kondu (kendi adı alınmış):</translation>
    </message>
</context>
<context>
    <name>RemoteCfg_UnavailableWidget</name>
    <message>
        <source>%1: this page is not available yet in this client.</source>
        <translation>%1: bu sayfa bu istemcide henüz yok.</translation>
    </message>
</context>
<context>
    <name>RemoteCfg_Widget</name>
    <message>
        <source>The device did not answer.</source>
        <translation>Cihaz yanıt vermedi.</translation>
    </message>
    <message>
        <source>The device refused the settings (error %1).</source>
        <translation>Cihaz ayarları reddetti (hata %1).</translation>
    </message>
</context>
<context>
    <name>RemoteConfigSetting</name>
    <message>
        <source>Restarting the network, please wait...</source>
        <translation>Ağ yeniden başlatılıyor, lütfen bekleyin...</translation>
    </message>
    <message>
        <source>Factory reset succeed</source>
        <translation>Fabrika ayarlarına döndürüldü</translation>
    </message>
    <message>
        <source>Factory reset failed(Failed to get the serial number)</source>
        <translation>Fabrika ayarlarına dönülemedi(seri numarası alınamadı)</translation>
    </message>
    <message>
        <source>Factory reset failed</source>
        <translation>Fabrika ayarlarına dönülemedi</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Ethernet Setup</source>
        <translation>Ethernet ayarı</translation>
    </message>
    <message>
        <source>Network Status</source>
        <translation>Ağ durumu</translation>
    </message>
    <message>
        <source>GB28181 Setup</source>
        <translation>GB28181 ayarı</translation>
    </message>
    <message>
        <source>Cloudhost Config</source>
        <translation>Bulut sunucusu ayarı</translation>
    </message>
    <message>
        <source>MediaStream Setup</source>
        <translation>Medya akışı ayarı</translation>
    </message>
    <message>
        <source>Audio Encode</source>
        <translation>Ses kodlama</translation>
    </message>
    <message>
        <source>Audio Capture</source>
        <translation>Ses yakalama</translation>
    </message>
    <message>
        <source>Media Info</source>
        <translation>Medya bilgisi</translation>
    </message>
    <message>
        <source>Picture Capture</source>
        <translation>Resim yakalama</translation>
    </message>
    <message>
        <source>Privacy Mask</source>
        <translation>Gizlilik maskesi</translation>
    </message>
    <message>
        <source>Time and Title</source>
        <translation>Zaman ve başlık</translation>
    </message>
    <message>
        <source>Video Encode</source>
        <translation>Video kodlama</translation>
    </message>
    <message>
        <source>Video Capture</source>
        <translation>Video yakalama</translation>
    </message>
    <message>
        <source>Light setting</source>
        <translation>Işık ayarı</translation>
    </message>
    <message>
        <source>Humanoid detection</source>
        <translation>İnsan algılama</translation>
    </message>
    <message>
        <source>Face recognition</source>
        <translation>Yüz tanıma</translation>
    </message>
    <message>
        <source>License Plate Recognition</source>
        <translation>Plaka tanıma</translation>
    </message>
    <message>
        <source>High altitude parabola</source>
        <translation>Yüksekten atılan cisim</translation>
    </message>
    <message>
        <source>Vehicle shape detection</source>
        <translation>Araç şekli algılama</translation>
    </message>
    <message>
        <source>IO Input Alarm</source>
        <translation>IO giriş alarmı</translation>
    </message>
    <message>
        <source>Motion Alarm</source>
        <translation>Hareket alarmı</translation>
    </message>
    <message>
        <source>Account manage </source>
        <translation>Hesap yönetimi </translation>
    </message>
    <message>
        <source>Time Setup</source>
        <translation>Zaman ayarı</translation>
    </message>
    <message>
        <source>Devices Language</source>
        <translation>Cihaz dili</translation>
    </message>
    <message>
        <source>Log Setup</source>
        <translation>Günlük ayarı</translation>
    </message>
    <message>
        <source>System Maintain</source>
        <translation>Sistem bakımı</translation>
    </message>
    <message>
        <source>Regular Maintain</source>
        <translation>Düzenli bakım</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Cihaz bilgisi</translation>
    </message>
    <message>
        <source>Audio board input</source>
        <translation>Ses kartı girişi</translation>
    </message>
    <message>
        <source>Network Setup</source>
        <translation>Ağ ayarı</translation>
    </message>
    <message>
        <source>Media Setup</source>
        <translation>Medya ayarı</translation>
    </message>
    <message>
        <source>Smart Analyze</source>
        <translation>Akıllı analiz</translation>
    </message>
    <message>
        <source>System Setup</source>
        <translation>Sistem ayarı</translation>
    </message>
    <message>
        <source>Hardware setup</source>
        <translation>Donanım ayarı</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Remote Config</source>
        <translation>Uzaktan yapılandırma</translation>
    </message>
    <message>
        <source>Remote Config [Gun-Channel]</source>
        <translation>Uzaktan yapılandırma [Sabit kamera kanalı]</translation>
    </message>
    <message>
        <source>Remote Config [Ball-Channel]</source>
        <translation>Uzaktan yapılandırma [Dome kanalı]</translation>
    </message>
    <message>
        <source>Get System Config Information...</source>
        <translation>Sistem yapılandırma bilgisi alınıyor...</translation>
    </message>
    <message>
        <source>it answered with error %1.</source>
        <translation>hata %1 ile yanıt verdi.</translation>
    </message>
    <message>
        <source>its answer could not be understood.</source>
        <translation>yanıtı anlaşılamadı.</translation>
    </message>
    <message>
        <source>a list in its answer holds fewer entries than its count names.</source>
        <translation>yanıtındaki bir liste, sayısının belirttiğinden daha az kayıt içeriyor.</translation>
    </message>
    <message>
        <source>the count of a list in its answer is not a number.</source>
        <translation>yanıtındaki bir listenin sayısı bir sayı değil.</translation>
    </message>
    <message>
        <source>a setting in its answer that should be a number is not one.</source>
        <translation>yanıtındaki sayı olması gereken bir ayar sayı değil.</translation>
    </message>
    <message>
        <source>one of its time span lists holds more than %1 spans, more than this page can take.</source>
        <translation>zaman aralığı listelerinden biri %1 aralıktan fazlasını içeriyor; bu sayfa bu kadarını alamaz.</translation>
    </message>
    <message>
        <source>The settings could not be read from the device: %1</source>
        <translation>Ayarlar cihazdan okunamadı: %1</translation>
    </message>
    <message>
        <source>The %1 could not be read from the device: %2</source>
        <translation>Cihazdan %1 okunamadı: %2</translation>
    </message>
    <message>
        <source>network status</source>
        <translation>ağ durumu</translation>
    </message>
    <message>
        <source>cloud host settings</source>
        <translation>bulut sunucusu ayarları</translation>
    </message>
    <message>
        <source>light board settings</source>
        <translation>ışık kartı ayarları</translation>
    </message>
    <message>
        <source>IoT light settings</source>
        <translation>IoT ışık ayarları</translation>
    </message>
    <message>
        <source>detection rules</source>
        <translation>algılama kuralları</translation>
    </message>
    <message>
        <source>IoT alarm settings</source>
        <translation>IoT alarm ayarları</translation>
    </message>
    <message>
        <source>the device did not answer.</source>
        <translation>cihaz yanıt vermedi.</translation>
    </message>
    <message>
        <source>The network restart was not confirmed: %1</source>
        <translation>Ağın yeniden başlatılması doğrulanmadı: %1</translation>
    </message>
    <message>
        <source>the command could not be sent.</source>
        <translation>komut gönderilemedi.</translation>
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
        <translation>Ön ayar noktasını çağır</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Çağır</translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation>Ön ayar noktası</translation>
    </message>
</context>
<context>
    <name>ST_IOAlarmCapture_Widget</name>
    <message>
        <source>IO Alarm Snap</source>
        <translation>IO alarm yakalama</translation>
    </message>
    <message>
        <source>Capture Time(1-60)</source>
        <translation>Yakalama süresi(1-60)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Saniye</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Ön yakalama süresi(1-5)</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>FTP&apos;ye yükle</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>E-postaya gönder</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Kayıt yapılandırması cihazdan henüz okunmadı</translation>
    </message>
</context>
<context>
    <name>ST_IOAlarmVideo_Widget</name>
    <message>
        <source>IO Alarm Record</source>
        <translation>IO alarm kaydı</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Saniye</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Video biçimi</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Medya türü</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Ön yakalama süresi(1-5)</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>Kayıt süresi(10-600)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Kayıt yapılandırması cihazdan henüz okunmadı</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>FTP&apos;ye yükle</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>E-postaya gönder</translation>
    </message>
</context>
<context>
    <name>ST_MotionAlarmCapture_Widget</name>
    <message>
        <source>Motion Alarm Snap</source>
        <translation>Hareket alarmı yakalama</translation>
    </message>
    <message>
        <source>Capture Time(1-60)</source>
        <translation>Yakalama süresi(1-60)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Saniye</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Ön yakalama süresi(1-5)</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>FTP&apos;ye yükle</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>E-postaya gönder</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Kayıt yapılandırması cihazdan henüz okunmadı</translation>
    </message>
</context>
<context>
    <name>ST_MotionAlarmVideo_Widget</name>
    <message>
        <source>Motion Alarm Record</source>
        <translation>Hareket alarmı kaydı</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Saniye</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Video biçimi</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Medya türü</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Ön yakalama süresi(1-5)</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>Kayıt süresi(10-600)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Kayıt yapılandırması cihazdan henüz okunmadı</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>FTP&apos;ye yükle</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>E-postaya gönder</translation>
    </message>
</context>
<context>
    <name>ST_OffNetCapture_Widget</name>
    <message>
        <source>Broken Network Snap</source>
        <translation>Ağ kesintisi yakalama</translation>
    </message>
    <message>
        <source>Capture Time(0-60)</source>
        <translation>Yakalama süresi(0-60)</translation>
    </message>
    <message>
        <source>Second,0 means that the network automatically stops when it recovers</source>
        <translation>Saniye, 0: ağ geri gelince otomatik durur</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Ön yakalama süresi(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Saniye</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Kayıt yapılandırması cihazdan henüz okunmadı</translation>
    </message>
</context>
<context>
    <name>ST_OffNetVideo_Widget</name>
    <message>
        <source>Broken Network Record</source>
        <translation>Ağ kesintisi kaydı</translation>
    </message>
    <message>
        <source>Second,0 means that the network automatically stops when it recovers</source>
        <translation>Saniye, 0: ağ geri gelince otomatik durur</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Video biçimi</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Medya türü</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Ön yakalama süresi(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Saniye</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>Kayıt süresi(10-600)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Kayıt yapılandırması cihazdan henüz okunmadı</translation>
    </message>
</context>
<context>
    <name>ST_StoreSet_Widget</name>
    <message>
        <source>Storage Setting</source>
        <translation>Depolama ayarı</translation>
    </message>
    <message>
        <source>Local Storage</source>
        <translation>Yerel depolama</translation>
    </message>
    <message>
        <source>Storage Media</source>
        <translation>Depolama ortamı</translation>
    </message>
    <message>
        <source>Storage Strategy</source>
        <translation>Depolama stratejisi</translation>
    </message>
    <message>
        <source>Maximum Recording Time</source>
        <translation>En uzun kayıt süresi</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Kayıt yapılandırması cihazdan henüz okunmadı</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>ST_TimeVideo_Widget</name>
    <message>
        <source>Sunday</source>
        <translation>Pazar</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Pazartesi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Salı</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Çarşamba</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Perşembe</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Cuma</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Cumartesi</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>Her gün</translation>
    </message>
    <message>
        <source>Schedule Record</source>
        <translation>Planlı kayıt</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Video biçimi</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Medya türü</translation>
    </message>
    <message>
        <source>Snap frequency(1-3600)</source>
        <translation>Yakalama sıklığı(1-3600)</translation>
    </message>
    <message>
        <source>Seconds per sheet</source>
        <translation>Saniye/resim</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>FTP&apos;ye yükle</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>E-postaya gönder</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Dönem</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Başlangıç</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Bitiş</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Tarih</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Başlangıç zamanı</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>Bitiş zamanı</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Kayıt yapılandırması cihazdan henüz okunmadı</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>SY_Account_Widget</name>
    <message>
        <source>Account Manage</source>
        <translation>Hesap yönetimi</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Kullanıcı adı</translation>
    </message>
    <message>
        <source>User Group</source>
        <translation>Kullanıcı grubu</translation>
    </message>
    <message>
        <source>User status</source>
        <translation>Kullanıcı durumu</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>Kullanıcı ekle</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>Kullanıcı sil</translation>
    </message>
    <message>
        <source>Modify User</source>
        <translation>Kullanıcı düzenle</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Şifreyi onayla</translation>
    </message>
    <message>
        <source>User Status</source>
        <translation>Kullanıcı durumu</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Devre dışı</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>The information added to the user is incomplete, please confirm!</source>
        <translation>Eklenen kullanıcı bilgileri eksik, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>The input user password is not consistent, please confirm!</source>
        <translation>Girilen şifreler uyuşmuyor, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>The added user has already existed, please confirm!</source>
        <translation>Eklenen kullanıcı zaten mevcut, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>The user name or password is too long, please confirm!</source>
        <translation>Kullanıcı adı veya şifre çok uzun, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>Please select the user to delete!</source>
        <translation>Lütfen silinecek kullanıcıyı seçin!</translation>
    </message>
    <message>
        <source>Cannot delete your own user, please confirm!</source>
        <translation>Kendi kullanıcınızı silemezsiniz, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>Please select the user to edit!</source>
        <translation>Lütfen düzenlenecek kullanıcıyı seçin!</translation>
    </message>
    <message>
        <source>The information modifyed to the user is incomplete, please confirm!</source>
        <translation>Değiştirilen kullanıcı bilgileri eksik, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>User does not exist, please confirm!</source>
        <translation>Kullanıcı mevcut değil, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>Can&apos;t modify user [User Group] and [User Status], please confirm!</source>
        <translation>Kullanıcının [Kullanıcı grubu] ve [Kullanıcı durumu] değiştirilemez, lütfen kontrol edin!</translation>
    </message>
    <message>
        <source>The account list has not been read from the device, so nothing was changed.</source>
        <translation>Hesap listesi cihazdan okunmadı, bu yüzden hiçbir şey değiştirilmedi.</translation>
    </message>
</context>
<context>
    <name>SY_ClockTime_Widget</name>
    <message>
        <source>The clock was set; the time settings were not saved.</source>
        <translation>Saat ayarlandı; zaman ayarları kaydedilmedi.</translation>
    </message>
    <message>
        <source>The clock was set; the time settings went unanswered and may or may not be in force.</source>
        <translation>Saat ayarlandı; zaman ayarları yanıtsız kaldı ve geçerli olabilir de olmayabilir de.</translation>
    </message>
    <message>
        <source>Time Setup</source>
        <translation>Zaman ayarı</translation>
    </message>
    <message>
        <source>Update Mode</source>
        <translation>Güncelleme modu</translation>
    </message>
    <message>
        <source>Time Zone</source>
        <translation>Saat dilimi</translation>
    </message>
    <message>
        <source>NTP Server IP</source>
        <translation>NTP sunucu IP</translation>
    </message>
    <message>
        <source>NTP Server Port</source>
        <translation>NTP sunucu portu</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>Yenileme aralığı</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zaman</translation>
    </message>
    <message>
        <source>Synchronize with the local time</source>
        <translation>Yerel saatle eşitle</translation>
    </message>
    <message>
        <source>Enable DST</source>
        <translation>Yaz saatini etkinleştir</translation>
    </message>
    <message>
        <source>DST Start Datetime</source>
        <translation>Yaz saati başlangıcı</translation>
    </message>
    <message>
        <source>DST End Datetime</source>
        <translation>Yaz saati bitişi</translation>
    </message>
    <message>
        <source>DST Offset Time</source>
        <translation>Yaz saati farkı</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>SY_DevLanguage_Widget</name>
    <message>
        <source>Device language settings</source>
        <translation>Cihaz dili ayarları</translation>
    </message>
    <message>
        <source>List of languages</source>
        <translation>Dil listesi</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>SY_Log_Widget</name>
    <message>
        <source>System Log Setup</source>
        <translation>Sistem günlüğü ayarı</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Hata ayıklama</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Çalışma</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>İşlem</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Statistic</source>
        <translation>İstatistik</translation>
    </message>
    <message>
        <source>Common</source>
        <translation>Genel</translation>
    </message>
    <message>
        <source>All Type</source>
        <translation>Tüm türler</translation>
    </message>
    <message>
        <source>Output Log Type</source>
        <translation>Çıktı günlük türü</translation>
    </message>
    <message>
        <source>Save Days(7-30)</source>
        <translation>Saklama günü(7-30)</translation>
    </message>
    <message>
        <source>Storage Media</source>
        <translation>Depolama ortamı</translation>
    </message>
    <message>
        <source>Storage Strategy</source>
        <translation>Depolama stratejisi</translation>
    </message>
    <message>
        <source>Auto Backup</source>
        <translation>Otomatik yedekleme</translation>
    </message>
    <message>
        <source>Backup Type</source>
        <translation>Yedekleme türü</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>SY_SystemMaintain_Widget</name>
    <message>
        <source>The parameters were restored to the factory settings; the hardware defaults were not.</source>
        <translation>Parametreler fabrika ayarlarına döndürüldü; donanım varsayılanları döndürülmedi.</translation>
    </message>
    <message>
        <source>The parameters were restored to the factory settings; the hardware defaults went unanswered and may or may not have been restored.</source>
        <translation>Parametreler fabrika ayarlarına döndürüldü; donanım varsayılanları yanıtsız kaldı ve döndürülmüş olabilir de olmayabilir de.</translation>
    </message>
    <message>
        <source>SimpleRecovery</source>
        <translation>Basit geri yükleme</translation>
    </message>
    <message>
        <source>Simply restore device parameters(Retain the binding relationship, save Ethernet and password config)</source>
        <translation>Cihaz parametrelerini basit geri yükle(bağlama ilişkisi korunur, Ethernet ve şifre ayarları saklanır)</translation>
    </message>
    <message>
        <source>Simply restore device parameters(save Ethernet and password config)</source>
        <translation>Cihaz parametrelerini basit geri yükle(Ethernet ve şifre ayarları saklanır)</translation>
    </message>
    <message>
        <source>FullRecovery</source>
        <translation>Tam geri yükleme</translation>
    </message>
    <message>
        <source>Completely restore device parameters to factory settings</source>
        <translation>Cihaz parametrelerini tamamen fabrika ayarlarına döndür</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>Yeniden başlat</translation>
    </message>
    <message>
        <source>HWDefRecovery</source>
        <translation>HWDefRecovery</translation>
    </message>
    <message>
        <source>Hardware default values recovery</source>
        <translation>Donanım varsayılanlarını geri yükle</translation>
    </message>
    <message>
        <source>(Do not operate without professional)</source>
        <translation>(Uzman olmayanlar kullanmasın)</translation>
    </message>
    <message>
        <source>SystemMaintain</source>
        <translation>Sistem bakımı</translation>
    </message>
    <message>
        <source>Factory hardware restored</source>
        <translation>Donanım fabrika ayarları geri yüklendi</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
    <message>
        <source>Reseting...</source>
        <translation>Sıfırlanıyor...</translation>
    </message>
    <message>
        <source>dev contain humanface and licesplate funcode, please confirm</source>
        <translation>Cihazda yüz ve plaka tanıma işlev kodu var, lütfen onaylayın</translation>
    </message>
    <message>
        <source>dev contain humanface funcode, please confirm</source>
        <translation>Cihazda yüz tanıma işlev kodu var, lütfen onaylayın</translation>
    </message>
    <message>
        <source>dev contain licesplate funcode, please confirm</source>
        <translation>Cihazda plaka tanıma işlev kodu var, lütfen onaylayın</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Restore the device&apos;s settings (network and accounts kept) and restart it?</source>
        <translation>Cihaz ayarları geri yüklenip (ağ ve hesaplar korunur) yeniden başlatılsın mı?</translation>
    </message>
    <message>
        <source>Restore every setting of the device to its factory values and restart it?</source>
        <translation>Cihazın tüm ayarları fabrika değerlerine döndürülüp yeniden başlatılsın mı?</translation>
    </message>
    <message>
        <source>Restart the device now?</source>
        <translation>Cihaz şimdi yeniden başlatılsın mı?</translation>
    </message>
    <message>
        <source>The factory reset was not confirmed: %1</source>
        <translation>Fabrika ayarlarına sıfırlama doğrulanmadı: %1</translation>
    </message>
    <message>
        <source>the device did not answer.</source>
        <translation>cihaz yanıt vermedi.</translation>
    </message>
    <message>
        <source>the command could not be sent.</source>
        <translation>komut gönderilemedi.</translation>
    </message>
</context>
<context>
    <name>SY_TimeMaintain_Widget</name>
    <message>
        <source>Regular maintenance</source>
        <translation>Düzenli bakım</translation>
    </message>
    <message>
        <source>Maintenance Date</source>
        <translation>Bakım tarihi</translation>
    </message>
    <message>
        <source>Maintenance Time</source>
        <translation>Bakım zamanı</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>Please select the maintenance date</source>
        <translation>Lütfen bakım tarihini seçin</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Başarılı</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>SY_VersionInfor_Widget</name>
    <message>
        <source>Mic</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>Line-In</source>
        <translation>Hat girişi</translation>
    </message>
    <message>
        <source>Normal infraredlight and pwm whitelight</source>
        <translation>Normal kızılötesi ve PWM beyaz ışık</translation>
    </message>
    <message>
        <source>Normal infraredlight</source>
        <translation>Normal kızılötesi ışık</translation>
    </message>
    <message>
        <source>PWM white light board</source>
        <translation>PWM beyaz ışık kartı</translation>
    </message>
    <message>
        <source>PWM Infrared Light Board</source>
        <translation>PWM kızılötesi ışık kartı</translation>
    </message>
    <message>
        <source>PWM infrared and white light board</source>
        <translation>PWM kızılötesi ve beyaz ışık kartı</translation>
    </message>
    <message>
        <source>No light board</source>
        <translation>Işık kartı yok</translation>
    </message>
    <message>
        <source>Passive infrared light board</source>
        <translation>Pasif kızılötesi ışık kartı</translation>
    </message>
    <message>
        <source>PWM Warm Light Board</source>
        <translation>PWM sıcak ışık kartı</translation>
    </message>
    <message>
        <source>PWM infrared warm light board</source>
        <translation>PWM kızılötesi sıcak ışık kartı</translation>
    </message>
    <message>
        <source>PWM infrared white light board</source>
        <translation>PWM kızılötesi beyaz ışık kartı</translation>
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
        <translation>bahçe lambası kodu</translation>
    </message>
    <message>
        <source>model change code</source>
        <translation>model değiştirme kodu</translation>
    </message>
    <message>
        <source>6MP model change code</source>
        <translation>6MP model değiştirme kodu</translation>
    </message>
    <message>
        <source>System Info</source>
        <translation>Sistem bilgisi</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopyala</translation>
    </message>
    <message>
        <source>Kernel Version</source>
        <translation>Çekirdek sürümü</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>Dosya sistemi sürümü</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Seri numarası</translation>
    </message>
    <message>
        <source>Hardware Info</source>
        <translation>Donanım bilgisi</translation>
    </message>
    <message>
        <source>Audio configuration</source>
        <translation>Ses yapılandırması</translation>
    </message>
    <message>
        <source>Light board type</source>
        <translation>Işık kartı türü</translation>
    </message>
    <message>
        <source>Light board brightness</source>
        <translation>Işık kartı parlaklığı</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>Sürüm bilgisi</translation>
    </message>
    <message>
        <source>Function code Info</source>
        <translation>İşlev kodu bilgisi</translation>
    </message>
    <message>
        <source>Authorized Function code</source>
        <translation>Yetkili işlev kodu</translation>
    </message>
    <message>
        <source>Support Function Code</source>
        <translation>Desteklenen işlev kodu</translation>
    </message>
    <message>
        <source>function code</source>
        <translation>işlev kodu</translation>
    </message>
    <message>
        <source>File system version has been copied to clipboard.</source>
        <translation>Dosya sistemi sürümü panoya kopyalandı.</translation>
    </message>
    <message>
        <source>Serial number has been copied to clipboard.</source>
        <translation>Seri numarası panoya kopyalandı.</translation>
    </message>
</context>
<context>
    <name>SaveWaiting</name>
    <message>
        <source>Saving…</source>
        <translation>Kaydediliyor…</translation>
    </message>
</context>
<context>
    <name>SimpleDeviceTree</name>
    <message>
        <source>Local Device</source>
        <translation>Yerel cihaz</translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation>Bulut cihazı</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Kanal %1</translation>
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
<context>
    <name>SnapshotFailure</name>
    <message>
        <source>There is no picture to capture yet.</source>
        <translation>Henüz yakalanacak bir görüntü yok.</translation>
    </message>
    <message>
        <source>The picture folder does not exist.</source>
        <translation>Resim klasörü yok.</translation>
    </message>
    <message>
        <source>The picture folder cannot be written to.</source>
        <translation>Resim klasörüne yazılamıyor.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Disk dolu.</translation>
    </message>
    <message>
        <source>The picture could not be written.</source>
        <translation>Resim yazılamadı.</translation>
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
        <translation>%1 dosyası programın bir veritabanı değil. Olduğu gibi bırakıldı.
Onu başka yere taşıyın (program bu durumda yeni bir veritabanıyla başlar) ya da yerine veritabanını koyun, ardından “Yeniden dene” düğmesine basın.</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened: %2 has other names too (a hard link of another file). It is left as it is.
Put a copy of its own in its place (or remove the other names), then choose Retry.</source>
        <translation>Veritabanı %1 açılamıyor: %2 başka adlara da sahip (başka bir dosyanın sabit bağlantısı). Olduğu gibi bırakıldı.
Yerine kendine ait bir kopya koyun (ya da diğer adları kaldırın), ardından “Yeniden dene” düğmesine basın.</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened: %2 is a symbolic link. It is left as it is, and so is what it leads to.
Put the database itself in place of the link (or remove the link), then choose Retry.</source>
        <translation>Veritabanı %1 açılamıyor: %2 bir sembolik bağlantı. Olduğu gibi bırakıldı, gösterdiği dosya da.
Bağlantının yerine veritabanının kendisini koyun (ya da bağlantıyı kaldırın), ardından “Yeniden dene” düğmesine basın.</translation>
    </message>
    <message>
        <source>The disk that holds the data folder %1 is full (%2 KB free).
Settings, database changes and the log are not saved until some space is freed on it.</source>
        <translation>%1 veri klasörünü barındıran disk dolu (%2 KB boş).
Diskte yer açılana kadar ayarlar, veritabanı değişiklikleri ve günlük kaydedilmez.</translation>
    </message>
    <message>
        <source>Disk Full</source>
        <translation>Disk Dolu</translation>
    </message>
    <message>
        <source>The disk that holds the data folder %1 is full (%2 KB free).
The program starts, but its settings, the database and the log cannot be saved until some space is freed on it: changes made meanwhile may be lost.</source>
        <translation>%1 veri klasörünü barındıran disk dolu (%2 KB boş).
Program başlar, ancak diskte yer açılana kadar ayarları, veritabanı ve günlük kaydedilemez: bu arada yapılan değişiklikler kaybolabilir.</translation>
    </message>
    <message>
        <source>last user name</source>
        <translation>son kullanıcı adı</translation>
    </message>
    <message>
        <source>manual recording folder</source>
        <translation>manuel kayıt klasörü</translation>
    </message>
    <message>
        <source>snapshot folder</source>
        <translation>anlık görüntü klasörü</translation>
    </message>
    <message>
        <source>recording folder</source>
        <translation>kayıt klasörü</translation>
    </message>
    <message>
        <source>language</source>
        <translation>dil</translation>
    </message>
    <message>
        <source>render mode</source>
        <translation>işleme modu</translation>
    </message>
    <message>
        <source>play mode</source>
        <translation>oynatma modu</translation>
    </message>
    <message>
        <source>hardware decoding</source>
        <translation>donanımsal kod çözme</translation>
    </message>
    <message>
        <source>NVR playback frames</source>
        <translation>NVR oynatma kareleri</translation>
    </message>
    <message>
        <source>hang-up reminder</source>
        <translation>boşta kalma hatırlatması</translation>
    </message>
    <message>
        <source>time synchronisation</source>
        <translation>saat eşitleme</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Startup Failed</source>
        <translation>Başlatma Başarısız</translation>
    </message>
    <message>
        <source>The data folder cannot be created or written: %1.
Set KALMORA_HOME to a folder you can write, or correct the folder&apos;s permissions.</source>
        <translation>Veri klasörü oluşturulamıyor ya da klasöre yazılamıyor: %1.
KALMORA_HOME değişkenini yazabildiğiniz bir klasöre ayarlayın ya da klasörün izinlerini düzeltin.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>These folders cannot be created or written:
%1
The program starts, but the snapshots, downloads and recordings it keeps there are not saved until the folders can be used. Choose other folders in the system settings, or correct the folders&apos; permissions.</source>
        <translation>Bu klasörler oluşturulamıyor veya yazılamıyor:
%1
Program başlar, ancak orada tuttuğu anlık görüntüler, indirmeler ve kayıtlar klasörler kullanılabilir olana kadar kaydedilmez. Sistem ayarlarında başka klasörler seçin veya klasörlerin izinlerini düzeltin.</translation>
    </message>
    <message>
        <source>The lock folder %1 cannot be used: %2.
Without it the program cannot make sure that it runs only once.</source>
        <translation>Kilit klasörü %1 kullanılamıyor: %2.
Bu klasör olmadan program yalnızca bir kez çalıştığından emin olamaz.</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be used: %2.
Without it the program cannot make sure that it runs only once.</source>
        <translation>Kilit dosyası %1 kullanılamıyor: %2.
Bu dosya olmadan program yalnızca bir kez çalıştığından emin olamaz.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>The database %1 is locked by another program.
Close the program that holds it (a backup tool, for example), then choose Retry.</source>
        <translation>Veritabanı %1 başka bir program tarafından kilitlenmiş.
Onu kullanan programı (örneğin bir yedekleme aracını) kapatın, ardından “Yeniden dene” düğmesine basın.</translation>
    </message>
    <message>
        <source>The database %1 cannot be written: the file or its folder is read-only.
Make it writable, then choose Retry.</source>
        <translation>Veritabanı %1 yazılamıyor: dosya ya da bulunduğu klasör salt okunur.
Yazılabilir hâle getirin, ardından “Yeniden dene” düğmesine basın.</translation>
    </message>
    <message>
        <source>The database %1 is damaged and cannot be read. It is left as it is.
Restore it from a backup and choose Retry, or start with a new database (the damaged file is kept beside it).</source>
        <translation>Veritabanı %1 bozuk ve okunamıyor. Olduğu gibi bırakıldı.
Bir yedekten geri yükleyip “Yeniden dene” düğmesine basın ya da programı yeni bir veritabanıyla başlatın (bozuk dosya yanında saklanır).</translation>
    </message>
    <message>
        <source>The database %1 was written by a newer version of the program and cannot be read by this one.
Start the newer version, or start with a new database (the file is kept beside it).</source>
        <translation>Veritabanı %1 programın daha yeni bir sürümüyle yazılmış, bu sürüm onu okuyamıyor.
Daha yeni sürümü başlatın ya da programı yeni bir veritabanıyla başlatın (dosya yanında saklanır).</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened (error %2).</source>
        <translation>Veritabanı %1 açılamıyor (hata %2).</translation>
    </message>
    <message>
        <source>Database Problem</source>
        <translation>Veritabanı Sorunu</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Yeniden dene</translation>
    </message>
    <message>
        <source>New Database</source>
        <translation>Yeni veritabanı</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Çık</translation>
    </message>
    <message>
        <source>Settings Repaired</source>
        <translation>Ayarlar Onarıldı</translation>
    </message>
    <message>
        <source>Some stored settings were damaged and have been put back to their defaults: %1.
All other settings are kept.</source>
        <translation>Kayıtlı bazı ayarlar bozulmuştu ve varsayılan değerlerine döndürüldü: %1.
Diğer tüm ayarlar korundu.</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>sembolik bir bağlantı</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>bir klasör değil</translation>
    </message>
    <message>
        <source>other users have access to it</source>
        <translation>başka kullanıcıların da erişimi var</translation>
    </message>
    <message>
        <source>it is not an absolute path</source>
        <translation>mutlak bir yol değil</translation>
    </message>
    <message>
        <source>it cannot be written</source>
        <translation>yazılamıyor</translation>
    </message>
    <message>
        <source>it belongs to another user (uid %1)</source>
        <translation>başka bir kullanıcıya ait (uid %1)</translation>
    </message>
    <message>
        <source>a part of the path is a file, not a folder</source>
        <translation>yolun bir parçası klasör değil, dosya</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>izin reddedildi</translation>
    </message>
    <message>
        <source>the operation is not permitted</source>
        <translation>işleme izin verilmiyor</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>dosya sistemi salt okunur</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>disk dolu</translation>
    </message>
    <message>
        <source>a part of the path does not exist</source>
        <translation>yolun bir parçası mevcut değil</translation>
    </message>
    <message>
        <source>a file of that name is in the way</source>
        <translation>aynı adda bir dosya engel oluyor</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>bir klasör</translation>
    </message>
    <message>
        <source>it is a symbolic link, or the path holds too many of them</source>
        <translation>sembolik bir bağlantı ya da yolda çok fazla sembolik bağlantı var</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>bir dosya değil</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened: the disk that holds it is full.
Free some space on it, then choose Retry.</source>
        <translation>%1 veritabanı açılamıyor: bulunduğu disk dolu.
Diskte biraz yer açın, ardından “Yeniden dene” düğmesine basın.</translation>
    </message>
    <message>
        <source>The database %1 cannot be read or written: the system refused it (a disk error, or a limit on the size of files).
Check the disk that holds it, then choose Retry.</source>
        <translation>%1 veritabanı okunamıyor veya yazılamıyor: sistem bunu reddetti (bir disk hatası veya dosya boyutu sınırı).
Bulunduğu diski denetleyin, ardından “Yeniden dene” düğmesine basın.</translation>
    </message>
    <message>
        <source>Settings File Problem</source>
        <translation>Ayar Dosyası Sorunu</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be used: %2.
The program starts with the defaults of the settings it holds, and changes to them are not saved until the file can be used.</source>
        <translation>%1 ayar dosyası kullanılamıyor: %2.
Program bu dosyadaki ayarların varsayılan değerleriyle başlar ve dosya kullanılabilir olana kadar bu ayarlardaki değişiklikler kaydedilmez.</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged: some of its lines cannot be read.
The settings that can be read are kept. A copy of the damaged file is kept as %2.</source>
        <translation>%1 ayar dosyası hasarlı: bazı satırları okunamıyor.
Okunabilen ayarlar korunur. Hasarlı dosyanın bir kopyası %2 olarak saklandı.</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged: some of its lines cannot be read.
The settings that can be read are kept. No copy of the damaged file could be kept: %2.</source>
        <translation>%1 ayar dosyası hasarlı: bazı satırları okunamıyor.
Okunabilen ayarlar korunur. Hasarlı dosyanın kopyası saklanamadı: %2.</translation>
    </message>
    <message>
        <source>Folder Problem</source>
        <translation>Klasör Sorunu</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created or written: %2.
The program starts, but the snapshots, downloads and recordings it keeps there are not saved until the folder can be used. Choose another folder in the system settings, or correct the folder&apos;s permissions.</source>
        <translation>%1 klasörü oluşturulamıyor veya yazılamıyor: %2.
Program başlar, ancak orada tuttuğu anlık görüntüler, indirmeler ve kayıtlar klasör kullanılabilir olana kadar kaydedilmez. Sistem ayarlarında başka bir klasör seçin veya klasörün izinlerini düzeltin.</translation>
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
        <translation>Resim</translation>
    </message>
    <message>
        <source>Control panel</source>
        <translation>Kontrol paneli</translation>
    </message>
</context>
<context>
    <name>UniversalListSelectorDialog</name>
    <message>
        <source>Strategy Choice</source>
        <translation>Strateji seçimi</translation>
    </message>
    <message>
        <source>Please select a strategy:</source>
        <translation>Lütfen bir strateji seçin:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>UnreadRowsNotice</name>
    <message>
        <source>Some stored entries could not be read. They are not shown and are kept as they are until you delete or replace them.</source>
        <translation>Kayıtlı bazı girişler okunamadı. Gösterilmezler ve siz silene ya da değiştirene kadar oldukları gibi saklanırlar.</translation>
    </message>
    <message>
        <source>Devices: %1</source>
        <translation>Cihazlar: %1</translation>
    </message>
    <message>
        <source>Recording strategies: %1</source>
        <translation>Kayıt stratejileri: %1</translation>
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
        <translation>Güncelleme içeriği:</translation>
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
        <translation>Yeni sürüm bulundu</translation>
    </message>
    <message>
        <source>&lt;u&gt;Ignore this version and do not remind again&lt;/u&gt;</source>
        <translation>&lt;u&gt;Bu sürümü yok say ve bir daha hatırlatma&lt;/u&gt;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Upgrade now</source>
        <translation>Şimdi yükselt</translation>
    </message>
    <message>
        <source>version:</source>
        <translation>sürüm:</translation>
    </message>
</context>
<context>
    <name>UpgradeFiles</name>
    <message>
        <source>the file is missing</source>
        <translation>dosya yok</translation>
    </message>
    <message>
        <source>it is a Windows installer</source>
        <translation>bu bir Windows yükleyicisi</translation>
    </message>
    <message>
        <source>starting downloaded installers is turned off</source>
        <translation>indirilen yükleyicileri başlatma kapalı</translation>
    </message>
    <message>
        <source>the file is not executable</source>
        <translation>dosya çalıştırılabilir değil</translation>
    </message>
</context>
<context>
    <name>VideoForm</name>
    <message>
        <source>the stream could not be recorded (error %1)</source>
        <translation>akış kaydedilemedi (hata %1)</translation>
    </message>
    <message>
        <source>Synchronizing system time...</source>
        <translation>Sistem saati eşitleniyor...</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>Sistem saati eşitlenemedi</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>Saat eşitleme başarılı</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>Cihaz zamanında yanıt vermedi</translation>
    </message>
    <message>
        <source>The device refused the time (error %1).</source>
        <translation>Cihaz saati reddetti (hata %1).</translation>
    </message>
    <message>
        <source>Recording of %1 ended without a file: no picture to record came from the device.</source>
        <translation>%1 kaydı dosya olmadan bitti: cihazdan kaydedilecek görüntü gelmedi.</translation>
    </message>
    <message>
        <source>Too many requests are waiting for the cloud; this one was not sent.</source>
        <translation>Buluta gönderilmeyi bekleyen çok fazla istek var; bu istek gönderilmedi.</translation>
    </message>
    <message>
        <source>The device has not answered the last intercom request yet; please try again in a moment.</source>
        <translation>Cihaz son interkom isteğine henüz yanıt vermedi; lütfen birazdan tekrar deneyin.</translation>
    </message>
    <message>
        <source>the device refused to open the stream; it is asked again</source>
        <translation>cihaz akışı açmayı reddetti; yeniden isteniyor</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The device does not support audio!</source>
        <translation>Cihaz sesi desteklemiyor!</translation>
    </message>
    <message>
        <source>No sound output device: the sound cannot be played.</source>
        <translation>Ses çıkış aygıtı yok: ses çalınamıyor.</translation>
    </message>
    <message>
        <source>No intercom permission</source>
        <translation>İnterkom yetkisi yok</translation>
    </message>
    <message>
        <source>The device does not support intercom!</source>
        <translation>Cihaz interkomu desteklemiyor!</translation>
    </message>
    <message>
        <source>Enable talkback failure!</source>
        <translation>Karşılıklı konuşma açılamadı!</translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation>Karşılıklı konuşma kapatılamadı!</translation>
    </message>
    <message>
        <source>Failed to open the talkback!</source>
        <translation>Karşılıklı konuşma açılamadı!</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>Dosya dizini oluşturulamadı</translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation>Kayıt süresi çok kısa. Lütfen 10 saniye sonra durdurun</translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation>Cihaz uyandırılamadı</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>it could not be started again after the device came back</source>
        <translation>cihaz geri geldikten sonra yeniden başlatılamadı</translation>
    </message>
    <message>
        <source>Recording interrupted: the device is offline. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>Kayıt kesildi: cihaz çevrimdışı. Şimdiye kadarki dosya kaydedildi; cihaz geri geldiğinde kayıt yeni bir dosyada devam eder.</translation>
    </message>
    <message>
        <source>Recording interrupted: the connection to the device was lost. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>Kayıt kesildi: cihazla bağlantı koptu. Şimdiye kadarki dosya kaydedildi; cihaz geri geldiğinde kayıt yeni bir dosyada devam eder.</translation>
    </message>
    <message>
        <source>Recording interrupted: no picture comes from the device. The file so far is saved; recording goes on in a new file when pictures come back.</source>
        <translation>Kayıt kesildi: cihazdan görüntü gelmiyor. Şimdiye kadarki dosya kaydedildi; görüntü geri geldiğinde kayıt yeni bir dosyada devam eder.</translation>
    </message>
</context>
<context>
    <name>VideoFormConsole</name>
    <message>
        <source>Drive away</source>
        <translation>Uzaklaştır</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Kayıt</translation>
    </message>
    <message>
        <source>Intercom</source>
        <translation>İnterkom</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>ses</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Görüntü al</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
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
        <translation>akış kaydedilemedi (hata %1)</translation>
    </message>
    <message>
        <source>Synchronizing system time...</source>
        <translation>Sistem saati eşitleniyor...</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>Sistem saati eşitlenemedi</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>Saat eşitleme başarılı</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>Cihaz zamanında yanıt vermedi</translation>
    </message>
    <message>
        <source>The device refused the time (error %1).</source>
        <translation>Cihaz saati reddetti (hata %1).</translation>
    </message>
    <message>
        <source>Recording of %1 ended without a file: no picture to record came from the device.</source>
        <translation>%1 kaydı dosya olmadan bitti: cihazdan kaydedilecek görüntü gelmedi.</translation>
    </message>
    <message>
        <source>Too many requests are waiting for the cloud; this one was not sent.</source>
        <translation>Buluta gönderilmeyi bekleyen çok fazla istek var; bu istek gönderilmedi.</translation>
    </message>
    <message>
        <source>The device has not answered the last intercom request yet; please try again in a moment.</source>
        <translation>Cihaz son interkom isteğine henüz yanıt vermedi; lütfen birazdan tekrar deneyin.</translation>
    </message>
    <message>
        <source>the device refused to open the stream; it is asked again</source>
        <translation>cihaz akışı açmayı reddetti; yeniden isteniyor</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The device does not support audio!</source>
        <translation>Cihaz sesi desteklemiyor!</translation>
    </message>
    <message>
        <source>No sound output device: the sound cannot be played.</source>
        <translation>Ses çıkış aygıtı yok: ses çalınamıyor.</translation>
    </message>
    <message>
        <source>No intercom permission</source>
        <translation>İnterkom yetkisi yok</translation>
    </message>
    <message>
        <source>The device does not support intercom!</source>
        <translation>Cihaz interkomu desteklemiyor!</translation>
    </message>
    <message>
        <source>Enable talkback failure!</source>
        <translation>Karşılıklı konuşma açılamadı!</translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation>Karşılıklı konuşma kapatılamadı!</translation>
    </message>
    <message>
        <source>Failed to open the talkback!</source>
        <translation>Karşılıklı konuşma açılamadı!</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>Dosya dizini oluşturulamadı</translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation>Kayıt süresi çok kısa. Lütfen 10 saniye sonra durdurun</translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation>Cihaz uyandırılamadı</translation>
    </message>
    <message>
        <source>it could not be started again after the device came back</source>
        <translation>cihaz geri geldikten sonra yeniden başlatılamadı</translation>
    </message>
    <message>
        <source>Recording interrupted: the device is offline. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>Kayıt kesildi: cihaz çevrimdışı. Şimdiye kadarki dosya kaydedildi; cihaz geri geldiğinde kayıt yeni bir dosyada devam eder.</translation>
    </message>
    <message>
        <source>Recording interrupted: the connection to the device was lost. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>Kayıt kesildi: cihazla bağlantı koptu. Şimdiye kadarki dosya kaydedildi; cihaz geri geldiğinde kayıt yeni bir dosyada devam eder.</translation>
    </message>
    <message>
        <source>Recording interrupted: no picture comes from the device. The file so far is saved; recording goes on in a new file when pictures come back.</source>
        <translation>Kayıt kesildi: cihazdan görüntü gelmiyor. Şimdiye kadarki dosya kaydedildi; görüntü geri geldiğinde kayıt yeni bir dosyada devam eder.</translation>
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
        <translation>1. Cep telefonu numarasıyla kayıt (telefon numarasını girin);</translation>
    </message>
    <message>
        <source>2. Email registration (enter email);</source>
        <translation>2. E-posta ile kayıt (e-posta adresini girin);</translation>
    </message>
    <message>
        <source>3. WeChat registration (enter the user name, log in to Kalmora APP through WeChat and click [My] to view the user name, enter the account management to set the password);</source>
        <translation>3. WeChat ile kayıt (kullanıcı adını girin: Kalmora APP&apos;ye WeChat ile giriş yapıp [Ben] bölümünde kullanıcı adını görün, şifreyi hesap yönetiminde ayarlayın);</translation>
    </message>
    <message>
        <source>ViewHelpDlg</source>
        <translation>ViewHelpDlg</translation>
    </message>
    <message>
        <source>Account registered through Kalmora APP:</source>
        <translation>Kalmora APP ile kaydedilen hesap:</translation>
    </message>
    <message>
        <source>Cloud platform registration account</source>
        <translation>Bulut platformu kayıt hesabı</translation>
    </message>
</context>
<context>
    <name>WatchPresetDlg</name>
    <message>
        <source>The camera did not report its watch position.</source>
        <translation>Kamera bekleme konumunu bildirmedi.</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Ayarla</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Al</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Çağır</translation>
    </message>
    <message>
        <source>preset set</source>
        <translation>ön ayar ayarı</translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation>Ön ayar noktası</translation>
    </message>
    <message>
        <source>watch postion</source>
        <translation>bekleme konumu</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>please select a preset point</source>
        <translation>lütfen bir ön ayar noktası seçin</translation>
    </message>
</context>
<context>
    <name>WebSocketClient</name>
    <message>
        <source>websocket disconnected,modify failed</source>
        <translation>websocket bağlantısı kesildi, değiştirilemedi</translation>
    </message>
    <message>
        <source>no answer in time,modify failed</source>
        <translation>zamanında yanıt yok, değiştirilemedi</translation>
    </message>
    <message>
        <source>websocket invalid,modify failed</source>
        <translation>websocket geçersiz, değiştirilemedi</translation>
    </message>
    <message>
        <source>unknown error(%1),modify failed</source>
        <translation>bilinmeyen hata(%1), değiştirilemedi</translation>
    </message>
</context>
<context>
    <name>ZEL_Wait_Widge</name>
    <message>
        <source>Get System Config Information...</source>
        <translation>Sistem yapılandırma bilgisi alınıyor...</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Yeniden dene</translation>
    </message>
</context>
<context>
    <name>ptzui</name>
    <message>
        <source>Tips</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>The device has been removed.</source>
        <translation>Cihaz kaldırıldı.</translation>
    </message>
    <message>
        <source>The camera&apos;s answer could not be read; the change is not confirmed.</source>
        <translation>Kameranın yanıtı okunamadı; değişiklik onaylanmadı.</translation>
    </message>
    <message>
        <source>The camera did not send its settings back; the change is not confirmed.</source>
        <translation>Kamera ayarlarını geri göndermedi; değişiklik onaylanmadı.</translation>
    </message>
    <message>
        <source>The camera did not answer; the change is not confirmed.</source>
        <translation>Kamera yanıt vermedi; değişiklik onaylanmadı.</translation>
    </message>
    <message>
        <source>The command could not be sent to the camera.</source>
        <translation>Komut kameraya gönderilemedi.</translation>
    </message>
    <message>
        <source>Please wait for the camera&apos;s answer.</source>
        <translation>Lütfen kameranın yanıtını bekleyin.</translation>
    </message>
</context>
<context>
    <name>recordAddDevicesDlg</name>
    <message>
        <source>Add Record Device</source>
        <translation>Kayıt cihazı ekle</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>İletişim kutusu</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Hold down the CTRL key to select more, press CTRL+A to select all.</source>
        <translation>Birden fazla seçmek için CTRL tuşunu basılı tutun, tümünü seçmek için CTRL+A&apos;ya basın.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tür</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Durum</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Only 20 devices are allowed to be added to a single strategy</source>
        <translation>Bir stratejiye en fazla 20 cihaz eklenebilir</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>The other strategy have been added!</source>
        <translation>Başka stratejiye eklenmiş!</translation>
    </message>
    <message>
        <source>: the device ID is too long to record</source>
        <translation>: cihaz ID&apos;si kayıt için çok uzun</translation>
    </message>
    <message>
        <source>Add Patrol Device</source>
        <translation>Devriye cihazı ekle</translation>
    </message>
</context>
<context>
    <name>recordAdvanceConfigDlg</name>
    <message>
        <source>%1: the path is too long to be a video save path</source>
        <translation>%1: yol, video kayıt yolu olamayacak kadar uzun</translation>
    </message>
    <message>
        <source>This folder is not one of the drives offered now. The strategy records into it while it is ticked.</source>
        <translation>Bu klasör şu an sunulan sürücülerden biri değil. İşaretli olduğu sürece strateji buraya kayıt yapar.</translation>
    </message>
    <message>
        <source>Not among the drives offered now; the strategy records into a ticked one:</source>
        <translation>Şu an sunulan sürücüler arasında değil; strateji işaretli olana kayıt yapar:</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Alt akış</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>İletişim kutusu</translation>
    </message>
    <message>
        <source>Advanced Configuration</source>
        <translation>Gelişmiş yapılandırma</translation>
    </message>
    <message>
        <source>Save Policy</source>
        <translation>İlkeyi kaydet</translation>
    </message>
    <message>
        <source>Delete the old video when it&apos;s full</source>
        <translation>Dolunca eski videoyu sil</translation>
    </message>
    <message>
        <source>Stop the video when it&apos;s full</source>
        <translation>Dolunca kaydı durdur</translation>
    </message>
    <message>
        <source> File config</source>
        <translation> Dosya ayarı</translation>
    </message>
    <message>
        <source>Single File time</source>
        <translation>Tek dosya süresi</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>dk</translation>
    </message>
    <message>
        <source>Stream type</source>
        <translation>Akış türü</translation>
    </message>
    <message>
        <source>Record Audio</source>
        <translation>Sesi kaydet</translation>
    </message>
    <message>
        <source>Save path</source>
        <translation>Kayıt yolu</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>İpucu</translation>
    </message>
    <message>
        <source>Please add at least one video save path</source>
        <translation>Lütfen en az bir video kayıt yolu ekleyin</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Tamam</translation>
    </message>
</context>
<context>
    <name>st::AlarmSnapForm</name>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Ön yakalama süresi(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Saniye</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>FTP&apos;ye yükle</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>E-postaya gönder</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Kayıt yapılandırması cihazdan henüz okunmadı</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
<context>
    <name>st::AlarmVideoForm</name>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>Video biçimi</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>Medya türü</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>Ön yakalama süresi(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>Saniye</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>Kayıt süresi(10-600)</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>FTP&apos;ye yükle</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>E-postaya gönder</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Hata</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>Kayıt yapılandırması cihazdan henüz okunmadı</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>Yapılandırma başarısız</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>Yapılandırma başarılı</translation>
    </message>
</context>
</TS>
