<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AL_AnalysisPage</name>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>AL_IOInput_Widget</name>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>AL_ItemWidgetFactory</name>
    <message>
        <source>CrossBroundary</source>
        <translation>Cross Boundary</translation>
    </message>
    <message>
        <source>Alarm push peroid</source>
        <translation>Alarm push period</translation>
    </message>
    <message>
        <source>Track alram period</source>
        <translation>Track alarm period</translation>
    </message>
</context>
<context>
    <name>AL_MoveDetect_Widget</name>
    <message>
        <source>please input ouput duration value!</source>
        <translation>please input output duration value!</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>BatchOperationDlg</name>
    <message>
        <source>Uplode File</source>
        <translation>Upload File</translation>
    </message>
    <message>
        <source>Downlode File</source>
        <translation>Download File</translation>
    </message>
    <message>
        <source>Upgrade file match failed(%1), Stop upgrad</source>
        <translation>Upgrade file match failed(%1), Stop upgrade</translation>
    </message>
</context>
<context>
    <name>DeviceManageWidget</name>
    <message>
        <source>Close DCHP</source>
        <translation>Close DHCP</translation>
    </message>
</context>
<context>
    <name>EditClientDevDlg</name>
    <message>
        <source>The device has exist, please comfirm!</source>
        <translation>The device already exists, please confirm!</translation>
    </message>
</context>
<context>
    <name>HW_Audio_Board_Input_Widget</name>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <source>Please enter the cloud platform registration account</source>
        <translation>Your cloud account</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Your password</translation>
    </message>
</context>
<context>
    <name>MD_FillLight_Widget</name>
    <message>
        <source>Intelligent dougle light</source>
        <translation>Intelligent dual light</translation>
    </message>
</context>
<context>
    <name>MD_MediaPage</name>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>MD_MediaStatus_Widget</name>
    <message>
        <source>I Fram Interval</source>
        <translation>I Frame Interval</translation>
    </message>
</context>
<context>
    <name>MD_VideoCollect_Widget</name>
    <message>
        <source>Strenth Target</source>
        <translation>Strength Target</translation>
    </message>
    <message>
        <source>Advaced config</source>
        <translation>Advanced config</translation>
    </message>
</context>
<context>
    <name>MainviewDeviceList</name>
    <message>
        <source>Are you sure to clear fuction code?</source>
        <translation>Are you sure to clear function code?</translation>
    </message>
</context>
<context>
    <name>NW_GB28181_Widget</name>
    <message>
        <source>Please enter a valid:Regist Expires Date</source>
        <translation>Please enter a valid:Register Expires Date</translation>
    </message>
</context>
<context>
    <name>NW_Meida_Widget</name>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>NW_PPTP_Widget</name>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>NW_PlatformJoin_Widget</name>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>NW_Ptz_Widget</name>
    <message>
        <source>Password Confim</source>
        <translation>Password Confirm</translation>
    </message>
</context>
<context>
    <name>PTZ_ADV_Widget</name>
    <message>
        <source>Camer Reset</source>
        <translation>Camera Reset</translation>
    </message>
</context>
<context>
    <name>QAuthorityUserDlg</name>
    <message>
        <source>Record Contrl</source>
        <translation>Record Control</translation>
    </message>
    <message>
        <source>PTZContrl</source>
        <translation>PTZ Control</translation>
    </message>
</context>
<context>
    <name>QEthernetCloudPwSet</name>
    <message>
        <source>PasswordComfirm</source>
        <translation>Password Confirm</translation>
    </message>
</context>
<context>
    <name>QSysCnfGB28181Setting</name>
    <message>
        <source>ProtoCol</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>Regist Expires Date(100-100000)</source>
        <translation>Register Expires Date(100-100000)</translation>
    </message>
    <message>
        <source>Max hearbeat timeout times(3-255)</source>
        <translation>Max heartbeat timeout times(3-255)</translation>
    </message>
    <message>
        <source>Please enter a valid:Regist Expires Date</source>
        <translation>Please enter a valid:Register Expires Date</translation>
    </message>
</context>
<context>
    <name>QSysCnfPreviewSetting</name>
    <message>
        <source>Left-Bott</source>
        <translation>Left-Bottom</translation>
    </message>
    <message>
        <source>Right-Bott</source>
        <translation>Right-Bottom</translation>
    </message>
</context>
<context>
    <name>QSysCnfSystemInfo</name>
    <message>
        <source>Basic Infomation</source>
        <translation>Basic Information</translation>
    </message>
    <message>
        <source>Sofware Version</source>
        <translation>Software Version</translation>
    </message>
</context>
<context>
    <name>QSysCnfUserSetting</name>
    <message>
        <source>Locate</source>
        <translation>Locked</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Jui.</source>
        <translation>Jul.</translation>
    </message>
    <message>
        <source>EngLish</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Main Strem</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>Right Buttom corner</source>
        <translation>Right Bottom corner</translation>
    </message>
</context>
<context>
    <name>SY_Account_Widget</name>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>SY_ClockTime_Widget</name>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>SY_DevLanguage_Widget</name>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>SY_SystemMaintain_Widget</name>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
    <message>
        <source>dev contain humanface and licesplate funcode, please confirm</source>
        <translation>dev contain humanface and license plate funcode, please confirm</translation>
    </message>
    <message>
        <source>dev contain licesplate funcode, please confirm</source>
        <translation>dev contain license plate funcode, please confirm</translation>
    </message>
</context>
<context>
    <name>SY_TimeMaintain_Widget</name>
    <message>
        <source>Successe</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>Configuration success</translation>
    </message>
</context>
<context>
    <name>WatchPresetDlg</name>
    <message>
        <source>watch postion</source>
        <translation>watch position</translation>
    </message>
</context>
<context>
    <name>RecordWnd</name>
    <message>
        <source>prompt</source>
        <translation>Prompt</translation>
    </message>
</context>
<context>
    <name>LocalVideoReplayWnd</name>
    <message>
        <source>prompt</source>
        <translation>Prompt</translation>
    </message>
</context>
</TS>
