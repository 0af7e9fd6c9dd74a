<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>AL_AnalysisPage</name>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Varsayılan</translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AL_FaceRec_Widget</name>
    <message>
        <source>Face recognition</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AL_HighParabola_Widget</name>
    <message>
        <source>High altitude parabola</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AL_HumanDetRegionCross_Widget</name>
    <message>
        <source>hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humanoid detection</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AL_HumanDetection_Widget</name>
    <message>
        <source>Humanoid detection</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AL_HumanoidAlarm_Widget</name>
    <message>
        <source>Humanoid detection</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AL_IOInput_Widget</name>
    <message>
        <source>IO Input Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Input Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trigger Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Input Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Del</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Output Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Output Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Duration(0-60)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time entry must not exceed 24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add failure, please confirm whether the time conflicts!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a period of time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AL_ItemWidgetFactory</name>
    <message>
        <source>Region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CrossBroundary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Face recognition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License Plate Recognition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Human</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>humanoid alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High altitude parabola</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forbidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All day arming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Night arming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom arming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Detection mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real-time mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coil mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bothway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One way</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AlarmTime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LightAlarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AudioAlarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AlarmDuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light Alarm Duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LightAlarmArmingMode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AudioAlarmTimes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AudioAlarmArmingMode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AlarmPushArmingMode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strong light suppression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RedBlueLightAlarmArmingMode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TrackAlarmArmingMode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>humanoid track</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>humanoid trace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>red and blue lights alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>alarm push</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>forbidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ShowTrackLine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ShowIdentifyBox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ShowWarningLine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>humanoid center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>standard-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>standard+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>high</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time slot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Face recognition period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License plate recognition period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light alarm period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audible alarm period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm push peroid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO alarm period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track alram period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DrawLine Region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReDrawLine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After clicking &quot;ReDrawLine&quot;, Click the start and end 
of the boundary in the line drawing area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After clicking &quot;ReDrawLine&quot;, click the four 
corners of the target area in the line drawing area</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AL_LicensePlate_Widget</name>
    <message>
        <source>License Plate Recognition</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AL_MoveDetect_Widget</name>
    <message>
        <source>Motion Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sensitivity(1-100)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Threshold(1-100)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Block Count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Night Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Night Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Night End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Night Sensitivity(1-100) </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Night Alarm Threshold(1-100)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion Detection Alarm Schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Output Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Output Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Duration(0-60)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add failed, please confirm if the time conflicts!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No more than 24 time slots!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>please input ouput duration value!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AL_VehicleDetRegionCoss_Widget</name>
    <message>
        <source>Vehicle detection</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AN_TwoPanelPage</name>
    <message>
        <source>Region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CrossBoundary</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AboutWidget</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>current Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>64bit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>32bit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version Detection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download and install a new version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>new version:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(It is already the latest version)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown error(%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You chose to ignore this version; it can still be downloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>version:%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddChannelDevDlg</name>
    <message>
        <source>AddChannelDevDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Designated DeviceLogin Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>main stream path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sub stream port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sub stream path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>main stream port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set IP address or domain name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The main stream path cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sub stream config of rtsp should be all empty or all not empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address is not legal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device has already existed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddClientDevDlg</name>
    <message>
        <source>AddClientDevDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>IPC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dual channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Device information is incomplete, please confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device has been added!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device could not be saved, please try again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddPresetDlg</name>
    <message>
        <source>Add Preset Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>The Preset point can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whether to overwrite the previous preset point position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished">Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset point:%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddstrategyDlg</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add strategy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strategy Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
</context>
<context>
    <name>BatchOperationDlg</name>
    <message>
        <source>Close</source>
        <translation type="unfinished">Kapat</translation>
    </message>
    <message>
        <source>The upgrade takes about 3 minutes.Do not power off during the process.After loading is successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>check whether the device version is updated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuring compressed files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BatchOperationDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only supports ZEL protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud Version Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Catalog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Upload And Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock parameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uplode File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downlode File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart and recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronization system time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>Device Names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud New Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>connection succeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undetected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config file upload...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device restart...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config file download...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the device for this operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset the %1 selected device(s) to their recovery settings and restart them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart the %1 selected device(s)?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device restart failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device reset failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device reset..</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The configuration file path is abnormal, Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload config file failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable selection of hard disk root directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path of the saved directory is abnormal, Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download config file failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config file upload success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config file upload failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rebooting devices......</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file can not upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This directory does not upgrade firmware, please confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade file match failed(%1), Stop upgrad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Uploading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failure to match firmware files with devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade file path is abnormal, Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upgrade directory is abnormal, Please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade the firmware of the %1 selected device(s)? Do not power them off during the upgrade.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR does not support batch upgrades</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Uploading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking file timeout, upgrade failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Internet connection, cannot be used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud firmware upgrade in progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query Timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade the firmware of the %1 selected device(s) from the cloud? Do not power them off during the upgrade.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud firmware download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unsupported address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud firmware download(%1%)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MD5 verification failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download File Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download File Error(%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download File Time Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data parsing error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload the configuration file to the %1 selected device(s)? Their settings are replaced by the file&apos;s.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The configuration file is for another kind of device</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchPathDlg</name>
    <message>
        <source>Open Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>screenshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>video record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Path:%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CAutoModifyIPDlg</name>
    <message>
        <source>CAutoModifyIPDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modifying device&apos;s IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CCountDownDlg</name>
    <message>
        <source>CCountDownDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching devices, please wait.....</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CDeviceManagement</name>
    <message>
        <source>CDeviceManagement</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CNVRConfig</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Peripherals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GB28181</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The NVR&apos;s settings could not be read, so nothing can be applied. Open the page again to retry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The NVR&apos;s settings have not been read yet, so nothing can be applied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The NVR did not answer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSysBasicConfig</name>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>OpenGL GPU Render</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct3D9 GPU Render</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame Image Render</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Little Delay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only I Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only valid for ZEL protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSysBasicConfig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>【Restart to take effect】</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>【Replay takes effect】</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hwaccel Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MultiThread Decode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video refresh time(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hang up reminder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Long hang up preview alerts for 4G devices and low power devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When enabled, an on-hook detection prompt will be performed on low-power or 4G devices, 
to avoid 4G traffic consumption and shortened device life,Only effective for cloud devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR Fast Frame Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network segment adaptation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When you add a device after you start, the device IP is automatically modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device name synchronization OSD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After activating this feature, when you modify the device name, it will synchronize to the video OSD. When you modify the video OSD, it will synchronize to the device name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After shutting down,4G devices and low-power devices will no longer receive preview hang up reminders,                 
which may lead to a lot of 4G traffic consumption and reduced device life. Are you sure to shut down?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSysPathConfig</name>
    <message>
        <source>CSysPathConfig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual Record Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screenshot Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playback Backup Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>【Restart to take effect】</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path address can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The path is too long (at most 299 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSysTimeConfig</name>
    <message>
        <source>CSysTimeConfig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronization interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(2-86400)s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum time error permitted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(2-300)s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronization system time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync interval input is incorrect. Please enter a correct value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Maximum time error permitted input is incorrect. Please enter a correct value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSystemConfig</name>
    <message>
        <source>CSystemConfig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time setting</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChannelEditDevDlg</name>
    <message>
        <source>ChannelEditDevDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>main stream path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sub stream port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sub stream path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>-Login Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>main stream port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The main stream path cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sub stream config of rtsp should be all empty or all not empty</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChannelModifyAllIPDlg</name>
    <message>
        <source>ChannelModifyAllIPDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch Modify IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address can not be null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Subnet mask can not be null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Gateway can not be null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address is occupied</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChannelModifyIPDlg</name>
    <message>
        <source>ChannelModifyIPDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify IPAddress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>Modify IP-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify the IP failure, please re-enter IP!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address is occupied</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ComboRemindWidget</name>
    <message>
        <source>activate now</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>D3DRender</name>
    <message>
        <source>Play failed, the current network is not strong</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>D3DRender2</name>
    <message>
        <source>Replay failed, unknown reasons</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DelPresetDlg</name>
    <message>
        <source>DelPresetDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Preset Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Del</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceManageWidget</name>
    <message>
        <source>The maximum number of device management has been reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group Choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are different network segment, modify these device&apos;s IP?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device has been added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only %1 devices can be added, the maximum device allows %2 devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add device failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add device success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>connection succeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>user or password error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DeviceManageWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searched device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start SearchDev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close DCHP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Full Netcom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Full Netcom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore Factory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One-Click Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch Upgrades</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device SN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Netcom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to delete the selected devices?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete device failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ONVIF devices do not support restoring factory settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to restore the factory settings of the selected devices? They restart.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore failed on %1 of %2 devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Kapat</translation>
    </message>
    <message>
        <source>Not Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop SearchDev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ONVIF devices do not support modifying IP addresses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insufficient available IP addresses, some devices have not been modified!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceTree</name>
    <message>
        <source>Local Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadDlg</name>
    <message>
        <source>retry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download failed, Please check network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File corruption</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting installation program, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download complete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DriveAwayManager</name>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>driving away</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditChannelNameDlg</name>
    <message>
        <source>Modify the channel name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Name-Channel options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum support input Two hundred and fifty-five bytes,
one chinese character is two bytes.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditClientDevDlg</name>
    <message>
        <source>EditClientDevDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Device information is incomplete, please confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device has exist, please comfirm!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device could not be saved, please try again</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditTimeSlotWidget</name>
    <message>
        <source>Time Slot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close time slot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time input error: Start time is later than end time, please re-enter!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each time period cannot be crossed or included!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FloatingWindow</name>
    <message>
        <source>Kalmora - Floating Window</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GB28181EditVideoChnDlg</name>
    <message>
        <source>GB28181EditVideoChnDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video channel SIP ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>-Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Video channel SIP ID</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GB28181EditVideoInputDlg</name>
    <message>
        <source>GB28181EditVideoInputDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Input SIP ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>-Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Alarm input SIP ID</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HW_Audio_Board_Input_Widget</name>
    <message>
        <source>Normal infraredlight and pwm whitelight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal infraredlight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM white light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM Infrared Light Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM infrared and white light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio input type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light board opening control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light board type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light board brightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line-In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dual Mic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passive infrared light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMW Warm Light Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMW white light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMW Infrared Light Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMW infrared warm light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BMW infrared white light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Board Input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LocalVideoReplayWnd</name>
    <message>
        <source>Current Device:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timed video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio and video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub-stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inquire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>multiple</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Views</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 / 4 views</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full screen display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse the catalog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local video playback failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LockScreenWidget</name>
    <message>
        <source>Please enter a password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <source>View Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local user login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Platform user login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kalmora App QR code scanning </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(v8.3.2 and above)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UserName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remember password </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>Scan code to login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repair mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kalmora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whether to delete the user information?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished">Evet</translation>
    </message>
    <message>
        <source>Cloud UserName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the cloud platform registration account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed and the password was incorrect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logining...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;u&gt;Rescan QR code&lt;/u&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;u&gt;Scan the code to log in using the APP&lt;/u&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;u&gt;Login with account and password&lt;/u&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;u&gt;Click to refresh&lt;/u&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MD_AudioCode_Widget</name>
    <message>
        <source>Audio Encode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Encode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encode Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MD_AudioCollect_Widget</name>
    <message>
        <source>Audio Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture Volume(1-100)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play Volume(1-100)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The volume value must be between 1-100 integers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MD_FillLight_Widget</name>
    <message>
        <source>Intelligent dougle light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>infrared mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White light mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FillLight Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LightType</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LightControl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LightBrightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LightSwitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on early</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on late</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn off late</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn off early</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light-on sensitivity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light-off sensitivity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn on time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn off time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default parameter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MD_MediaPage</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MD_MediaStatus_Widget</name>
    <message>
        <source>CBR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VBR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CVBR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encode Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I Fram Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>720P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>H264</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>640X360</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MD_PicCapture_Widget</name>
    <message>
        <source>Picture Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture Source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture Quality(20-100)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture Speed(1-2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P/S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value of the image quality must be between the integers of the [20-100]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The value of the snap speed must be between the integers of [1-2]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MD_PrivacyHide_Widget</name>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left-click and drag to draw the occlusion area, (up to 4 areas) 
Left-click the selected area to cancel the area and reselect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No mask area is drawn on the picture, so nothing was saved. Draw an area first; Clear removes every mask.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The mask areas have not been read from the device, so nothing was saved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MD_TimeTitle_Widget</name>
    <message>
        <source>Time and Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The length of a line is limited to 30 characters (15 Chinese characters)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlap Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Pos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title Pos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title Message(^split multi-line)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The time and the title is a must</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MD_VideoCode_Widget</name>
    <message>
        <source>CBR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VBR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CVBR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(50-2000)kbps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(500-8000)kbps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Encode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encode Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I Frame Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(1-200)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Encode Advanced Parameter Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WDR Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Private data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I frame interval between 1-200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main stream bitrate between [%1-%2]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub stream bitrate between [%1-%2]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub stream framerate can not greater than main stream framerate</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MD_VideoCollect_Widget</name>
    <message>
        <source>Day Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Night Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Longest exposure time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AE Step</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AE Tolerance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Electronic shutter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Daytime gain intensity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Night gain intensity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AWB Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AWB Red Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AWB Blue Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WDR Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strenth Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DRC Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DRC End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IDC Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IDC CenterX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IDC CenterY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IDC Ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Super black light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Star light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Through Fog Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advaced config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video production</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brightness(0-255)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CB Saturation(0-255)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CR Saturation(0-255)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrast(0-255)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizon migration(0-16)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical migration(0-8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IRCUT Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color to black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black to color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IRcut Delay(0-15)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IRcut Delay(1-15)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start time of Night</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End time of Night</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturation(0-255)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sharpness(0-255)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backlight(0-255)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Night and day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic exposure white balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image acquisition mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizon Flip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Corridor Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IRCut Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Capture</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainChannelManageWidget</name>
    <message>
        <source>CH.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MainChannelManageWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searched device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Dev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch Modify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR Network Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify the Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>connecting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>connection succeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection failed: username or password is error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection failure: network limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection failed: communication error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection failed: other errors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Has been disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected from the network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP conflict</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lack of resources</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit stream exception</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>main stream disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sub stream disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainView</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current graphics card performance may be too low, hardware acceleration has been disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No video preview permission</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainViewConsoleForm</name>
    <message>
        <source>
Current scheme:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configure the patrol scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Patrol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Elect Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One-click Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One click start recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patroling...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Floating Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4 Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>9 Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>16 Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paved display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One click stop recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The snap has been executed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Elect Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Patrol</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>More features</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Logged In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Boot Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modify local password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clipvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>login local account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(New Version)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aging time reset succeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aging time reset failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get aging time failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory reset succeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory reset failed(Failed to get the serial number)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory reset failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login status is invalid, please login again and use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear function code succeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear function code failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clear function is not supported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strategy Choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a strategy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 devices in the group already exist in other policies. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you continue to enable all videos, conflicting devices in other policies will be removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>The device in the policy has reached the upper limit(%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group Choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Currently downloading, do you want to end the download and jump to the interface?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished">Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RepairMode
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local Video Playback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Video Playback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sys.Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are different network segment, modify these device&apos;s IP?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modify different network segment devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modify conflict ip devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The downloaded installer failed its check and was deleted (%1). The client keeps running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new version was downloaded and checked, but its installer cannot be started here (%1). The client keeps running. The checked installer is:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The installer could not be started. The client keeps running. The checked installer is:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindowClass</name>
    <message>
        <source>Picture</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainviewDeviceList</name>
    <message>
        <source>Refresh list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NewGroupName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open all video preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close all video preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open all video record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close all video record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename the group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory hardware restored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HWDefRecovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename NVR channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reboot device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore factory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset the aging time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Function Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The group has been added!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The group could not be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This group already exists!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The group could not be renamed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the group &quot;%1&quot; and all its devices?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The devices of the group could not be deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The group could not be deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device could not be moved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name could not be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No video preview permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the device &quot;%1&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device could not be deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to reboot the device?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The reboot command could not be sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The reboot command was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to restore the factory settings? The device restarts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The factory reset command could not be sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The factory reset command was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is the default recovery of hardware parameters?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reseting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device has the face recognition function code, please confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device has the license plate function code, please confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recovery command was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to reset the aging time?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device does not support this function.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to clear fuction code?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device did not take the request.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No PTZ control permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to connect to server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PTZ Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>login cloud account
manage cloud devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>login local account
manage local devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device is being awakened from sleep mode, 
Please wait.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainviewPTZWidget</name>
    <message>
        <source>Upper left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upper right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left lower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exposure-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Focus+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Focus-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aperture+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aperture-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cruise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainviewVideoWidget</name>
    <message>
        <source>Failed to open the talkback!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failure!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModeTips</name>
    <message>
        <source>The current mode is repair mode. Non-professional operations may cause equipment errors. Please choose the operating mode carefully.(repair mode cannot log in to the cloud platform)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do not remind again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repair mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return to normal mode</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModifyAllIPDlg</name>
    <message>
        <source>ModifyAllIPDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch Modify IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>The IP address can not be null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Subnet mask can not be null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Gateway can not be null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modifying device&apos;s IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finish</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModifyNetInfoDlg</name>
    <message>
        <source>ModifyNetInfoDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify IPAddress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>Modify IP-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The DNS1 can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The DNS2 can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The input IP address has been assigned to the device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device did not take the new settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MouseMonitor</name>
    <message>
        <source>Currently no operation, in order to save device power or 4G data,
will stop playing after %1 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No operation.To save device power or 4G traffic,
 stop playing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NW_ADSL_Widget</name>
    <message>
        <source>ADSL Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start-up ADSL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm the password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Two cipher inconsistencies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NW_DDNS_Widget</name>
    <message>
        <source>DDNS Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start-up DDNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DDNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DDNS server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DDNS domain name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NW_Ethernet_Widget</name>
    <message>
        <source>MAC Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ALL NET Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP Function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MTU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ethernet Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal mac address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal subnet mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal gateway address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP, Gateway and Subnet mask is inconsistent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal dns1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illegal dns2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MTU can only be between 576 and 1500</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NW_GB28181_Widget</name>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>main stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sub stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GB28181 Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Domain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registration Period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heartbeat Cycle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max Heartbeat Times</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code Stream Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>28181Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Local SIP port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server Domain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Two passwords are different</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Regist Expires Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Heart beating cycle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Max heartbeat timeout times</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NW_Meida_Widget</name>
    <message>
        <source>Authentication</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Access Port(554,1000-65535)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Access Protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PTZ Control Port(801,1000-65535)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web Access Port(80,1000-65535)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RTP pack size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MediaStream Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NW_NetWorkStatus_Widget</name>
    <message>
        <source>MAC Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MTU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Cloud ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wired Net</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud Login Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wireless Net</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ESSID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection Quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signal Intensity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signal Noise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud ID has been copied to clipboard.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NW_PPTP_Widget</name>
    <message>
        <source>PPTP Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum Transmission Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NW_PlatformJoin_Widget</name>
    <message>
        <source>Platform Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Access Port(1-65535)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NW_Ptz_Widget</name>
    <message>
        <source>The length is 8-16 characters,
Must contain numbers, letters
(can not use special symbols)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device does not support cloud platform Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login Cloudhost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syn. Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloudhost Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CloudPassword Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password Confim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The length is 8-16 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Must contain numbers, letters 
(can not use special symbols)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The secret of the 
two inputs is inconsistent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NW_WiFi_Widget</name>
    <message>
        <source>Start-up wifi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ESSID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mac Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Communication rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption method</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authentication mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secret key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP Function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start-up ping monitor dogs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address of Ping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ping time interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum timeout times</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the search available WiFi access point, double click the list for automatic filling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WiFi Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The WEP password can only be 5, 13, 16 ASCII characters, or 10, 26, 32 sixteen characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signal quality</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encryption type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signal intensity</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkReply</name>
    <message>
        <source>File creation failure:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File write failure:%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenglRender</name>
    <message>
        <source>Play failed, the current network is not strong</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenglRender2</name>
    <message>
        <source>Replay failed, unknown reasons</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PTZCruiseEditWidget</name>
    <message>
        <source>AddOrbitDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Cruise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cruise Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AddPreset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>StayTime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cruise route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracking cruise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stay Time(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stay Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No patrol route to choose from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No preset points are available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a correct stay time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added preset points to the upper limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a preset point</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PTZCruiseWidget</name>
    <message>
        <source>PTZCruiseWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call cruise route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop cruise route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit cruise route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cruise route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tracking cruise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a cruise route</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PTZLocateWidget</name>
    <message>
        <source>PTZLocateWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3D Locate Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>close </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successfully saved</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PTZOrbitEditWidget</name>
    <message>
        <source>Edit Orbit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humanoid tracking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orbit route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No optional track lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please finish recording track first</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PTZOrbitWidget</name>
    <message>
        <source>PTZOrbitWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call orbit route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop orbit route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit orbit route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orbit route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a orbit route</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PTZPresetWidget</name>
    <message>
        <source>Call preset point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a preset point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete preset points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set watch points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a preset point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PTZ_ADV_Widget</name>
    <message>
        <source>Scan Begin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Black/White</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B/W color auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freeze Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Freeze On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Steps Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Steps On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lumen Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lumen On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illumination Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Illumination On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White Balance Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>White Balance Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Camer Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Focus Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Focus Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iris Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iris Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WDR off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WDR on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PTZ Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset Number(1-255)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set/Call Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call Preset</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PTZ_CFG_Widget</name>
    <message>
        <source>PTZ Basic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PTZ Protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address Port(1-255)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Databits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopbits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Boot action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordModifyDlg</name>
    <message>
        <source>User Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm New Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>old password input error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>new password can&apos;t is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new password is the same as the old one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>twice new password is different</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modify password failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>modify password succeed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatrolConfigDlg</name>
    <message>
        <source>PatrolConfigDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patrol Scheme Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patrol Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details of the Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scheme Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split Screen:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the actual split screen number when patrol starts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Follow Current Split:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patrol Devices:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patrol Interval Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scheme Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patrol Devices:The system preset plan will patrol all devices in rotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check the scheme you want to delete first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Patrol devices saved successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the device you want to delete first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the name of the scheme!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The scheme name already exists, please check!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the patrol interval time (More than 10 seconds)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a patrol interval time of at most 3600 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PatrolSchemeManager</name>
    <message>
        <source>default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>scheme-%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackRemindWidget</name>
    <message>
        <source>Purchase</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PromptWaiting_Dlg</name>
    <message>
        <source>Waiting window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading data, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PurchaseGuidanceDlg</name>
    <message>
        <source>PurchaseGuidanceDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan WeChat QR Code - Purchase Package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device SN:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device name:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QAddUserDlg</name>
    <message>
        <source>Close</source>
        <translation type="unfinished">Kapat</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QAddUserDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password length is 8-16 digits, and contains at least two of uppercase, lowercase, and numbers. It cannot be k9081726 or K9081726, which is similar to consecutive numbers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create a new user, has been to the maximum number of users!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create a new user, the user has been in existence!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Password cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Two input password is not the same!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current password is as default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The username is too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a legitimate Email address, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Email address is too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add User Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit User Fail</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QAuthorityUserDlg</name>
    <message>
        <source>System Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Contrl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PTZ Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email Notify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voice Talk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RS422 Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PTZContrl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Kapat</translation>
    </message>
    <message>
        <source>Local Authority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Authority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QAuthorityUserDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Load Device First!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authority change failure!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QCtmIPAddressEdit</name>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QEthernetCloudPwSet</name>
    <message>
        <source>QEthernetCloudPwSet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PasswordComfirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>TextTip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The length is 8-16 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Must contain numbers, letters(can not use special symbols)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The secret of the two inputs is inconsistent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QNvrWebMessageBox</name>
    <message>
        <source>QNvrWebMessageBox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Default</source>
        <translation>Varsayılan</translation>
    </message>
    <message>
        <source>The device has been restored from the factory. Please rebind it using the mobile client</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The camera has entered a low power state at %1, and cannot be operated temporarily. Please wait for charging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device busy, unable login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User or password error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview failed, unknown reasons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Response timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error please play again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The UPNP device authentication fails</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The UPNP device fails to be connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The P2P device authentication fails</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to log in to the P2P server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XML data error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device was not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network exception</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current number of previews is full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other errors[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not activated for computer data plan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current package does not support kalmora client usage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The traffic package is not activated. Activate the traffic package first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device is not activated. Contact the administrator to activate the device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insufficient remaining data of package (less than 300M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Less than 7 days left in package (less than 7 days)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No in use data plan, please recharge before use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The camera battery is low and driving is disabled. Please charge it and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device restriction driving function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The camera battery is low and ptz is disabled. Please charge it and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device restriction ptz function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The camera battery is low and intercom is disabled. Please charge it and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device restriction intercom function</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path does not exist:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system cannot find the specified file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The system cannot find the specified path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Insufficient storage space, unable to process this command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open File Explorer
Error code: %1 (%2)
ShellExecute return: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version has stopped maintenance. Please go to &lt;a href=%1&gt;the official website&lt;/a&gt; to download the latest version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The version has stopped maintenance. Please go to &lt;a href=&quot;https://www.kalmora.test/cient-software.html&quot;&gt;the official website&lt;/a&gt; to download the latest version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_user_not_find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_rsp_timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_invalid_random_data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_invalid_session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_auth_code_null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_login_server_timeout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_user_password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_dev_lock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_not_find_dev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_socket</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_invalid_addr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_outoff_memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter verification exception, please try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login has expired,please login again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Long time unused, please login again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your password has been changed. To confirm account security,please login again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account cancelled, please reapply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Service unavailable, please try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access is too frequent, please try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wrong request, please try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Method not allowed, please try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Request cannot be accepted, please try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status has changed,please login again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server error,please try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account or password error, please try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account locked, please try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account frozen, please handle through mobile app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many incorrect account or password attempts, please try again another day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc_err_unkown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kalmora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching devices, please wait.....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag up the time period for removal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished">Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>time out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No cloud server is set up, please check the server address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cloud server could not be reached, please check the network and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cloud server did not answer in time, please check the network and try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cloud server&apos;s certificate was refused, so no secure connection was made. Please check the server address and the computer&apos;s date and time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cloud server sent an empty answer, please try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cloud server&apos;s answer was too large to be accepted, please try again later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The cloud server&apos;s answer could not be read, please try again later</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QRCodeWidget</name>
    <message>
        <source>Scan code successfully, please confirm login in the app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logining...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QR code loading failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The QR code has expired</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User cancels login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSynCnfMaintainSetting</name>
    <message>
        <source>Everyday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Kapat</translation>
    </message>
    <message>
        <source>Recover system configuration except Network settings and cloud password settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completely restore all system configuration to factory settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QSynCnfMaintainSetting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reboot Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HH:MM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simple Recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore the NVR&apos;s system configuration to factory settings? Its network settings and cloud password settings are kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore all of the NVR&apos;s configuration to factory settings? Its network settings and cloud password are reset too.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simple recovery failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simple recovery done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full recovery failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full recovery sent: the NVR restores its factory settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysCnfChannelSel</name>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>QSysCnfChannelSel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysCnfEthernetSetting</name>
    <message>
        <source>Multiple IP Address Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ConflictSelf-adaption</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Primary DNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secondary DNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MTU setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(600~1500)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Cloud ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud password settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Route</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The setting value is out of scope</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Primary DNS can not be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAN1  IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAN1 IP address is invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAN2 IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAN2 IP address is invalid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LAN1 IP address is the same as LAN2 IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The length is 8-16 characters,
Must contain numbers, letters (can not use special symbols)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysCnfGB28181Setting</name>
    <message>
        <source>Main stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Substream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video channel SIP ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm input channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm input SIP ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default NetWork</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ProtoCol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local SIP port(1025-65535)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIP Server ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIP Server Domain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIP User Authentication Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIP Server IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regist Expires Date(100-100000)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIP User Authentication ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heart beating cycle(5-3600)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIP Server Port(1-65535)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max hearbeat timeout times(3-255)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video  channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm  input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Local SIP port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server Domain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Regist Expires Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Heart beating cycle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Max heartbeat timeout times</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Video channel SIP ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter a valid:Alarm input SIP ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysCnfGeneralSetting</name>
    <message>
        <source>Opaque</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Translucent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wizard For Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QSysCnfGeneralSetting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysCnfPeripheralSetting</name>
    <message>
        <source>Cover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Used Space</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QSysCnfPeripheralSetting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formatting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HDD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Being Written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk partition anomaly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mount point exception</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caveat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Sleep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waiting for formatting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formation finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formation Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Awaiting repair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under repair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repaired successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repaired failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown(%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smart Coverage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Formating will Erase All Data in Selected Partition,Sure to Format?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysCnfPreviewSetting</name>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No overlying</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlying Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlying Bitrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlying Resolution and Bitrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left-Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left-Bott</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right-Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right-Bott</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QSysCnfPreviewSetting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OSD Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlying Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hide Week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Varsayılan</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Name-Channel options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview-Channel options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The time and title must be in a different horizontal position!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum support input Two hundred and fifty-five bytes,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>one chinese character is two bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysCnfRecordPlan</name>
    <message>
        <source>QSysCnfRecordPlan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NoRecord</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TimeRecord</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Setting to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This client does not read or change an NVR&apos;s recording plan. Set the plan in the NVR&apos;s own menu (Record Config on the NVR&apos;s screen or web page).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysCnfStreamSetting</name>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QSysCnfStreamSetting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I frame Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[1~200]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit Rate(kbps)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[200~8000]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Varsayılan</translation>
    </message>
    <message>
        <source>Locked Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream Setting-Channel options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input data is not legal!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysCnfSystemInfo</name>
    <message>
        <source>QSysCnfSystemInfo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic Infomation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product Model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sofware Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Follow the Public WeChat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get more Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phone Monitoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Telnet Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QR Tip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan QR code Download APP,
get the device ID</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysCnfTimeSetting</name>
    <message>
        <source>(GMT)Dublin,London,Lisbon,Casablanca</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+01:00)Amsterdam,Berlin,Madrid,Paris,Rome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+02:00)Athens,Jerusalem,Cairo,South Africa,Warsaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+03:00)Baghdad,Kuwait,Riyadh,Moscow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+03:30)Tehran</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+04:00)Caucasian standard time,Abu Dhabi,Baku</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+4:30)Kabul</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+05:00)in Fort Ye Catherine,Islamabad,Karachi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+05:30)Mumbai,Calcutta,Madras,New Delhi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+05:45)Kathmandu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+06:00)Almaty,Colombo Dhaka,Novosibirsk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+06:30)Yangon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+07:00)Bangkok,Hanoi,Jakarta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+08:00)Beijing,Kuala Lumpur,Singapore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+09:00)Osaka,Sapporo,Seoul,Tokyo,Yakutsk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+09:30)Adelaide,Darwin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+10:00)Canberra,Guam,Melbourne,Sydney,Vladivostok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+11:00)Magadan,New Caledonia,Solomon Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+12:00)Oakland,Wellington,Fiji,Marshall Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+13:00)Nukualofa,the Samoa Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-12:00)on the west,Eniwetok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-11:00)Midway Islands,Samoa Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-10:00) Hawaii</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-9:00)Alaska</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-8:00)Pacific time(USA and Canada),Warner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-7:00)mountain time(USA and Canada) Arizona</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-6:00)Central time(USA and Canada),Mexico City</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-5:00)Eastern time(U.S. and Canada),Bogota</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-4:30)Caracas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-4:00)The Atlantic time(Canada),La Paz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-3:30)Newfoundland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-3:00)Brasilia,Buenos Aires,Georgetown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-2:00)In the Atlantic,ascension islands, the island of St.Helena</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-1:00)The fast islands,Cape Verde Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>January</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>February</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>March</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>April</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>May</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>June</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>July</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>August</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>September</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>October</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>November</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>December</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Third</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fourth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finally</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delayed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QSysCnfTimeSetting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date TimeZone NTP Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HH:MM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clock Adjust</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usable DST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Zone Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR clock adjustment can not be less than or equal to zero!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR clock adjustment can not be greater than 60 minutes!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Config Fail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysCnfUserSetting</name>
    <message>
        <source>Remote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NVR Locate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authority</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QSysCnfUserSetting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a user first!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot delete online users!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete User Fail</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSysConfigLabel</name>
    <message>
        <source>QSysConfigLabel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Administrator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jan.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feb.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apr.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>May.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jun.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jui.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aug.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sep.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oct.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nov.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dec.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Third</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>60 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>90 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>120 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NTP Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Traditional Chinese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EngLish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FLASH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop When Full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite When Full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload to FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send to Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-12:00)On the west, Eniwetok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-11:00)Midway Islands, Samoa Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-10:00)Hawaii</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-09:00)Alaska</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-08:00)Pacific time (USA and Canada), Warner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-07:00)mountain time (USA and Canada), Arizona</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-06:00)Central time (USA and Canada), Mexico City</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-05:00)Eastern time (U.S. and Canada), Bogota</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-04:30)Caracas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-04:00)The Atlantic time (Canada), La Paz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-03:30)Newfoundland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-03:00)Brasilia, Buenos Aires, Georgetown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-02:00)In the Atlantic, ascension islands, the island of St. Helena</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT-01:00)The fast islands, Cape Verde Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT)Dublin, London, Lisbon, Casablanca</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+01:00)Amsterdam, Berlin, Madrid, Paris, Rome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+02:00)Athens, Jerusalem, Cairo, South Africa, Warsaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+03:00)Baghdad, Kuwait, Riyadh, Moscow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+03:30)Tehran</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+04:00)Caucasian standard time, Abu Dhabi, Baku</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+04:30)Kabul</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+05:00)in Fort Ye Catherine, Islamabad, Karachi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+05:30)Mumbai, Calcutta, Madras, New Delhi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+05:45)Kathmandu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+06:00)Almaty, Colombo, Dhaka, Novosibirsk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+06:30)Yangon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+07:00)Bangkok, Hanoi, Jakarta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+08:00)Beijing, Kuala Lumpur, Singapore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+09:00)Osaka, Sapporo, Seoul, Tokyo, Yakutsk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+09:30)Adelaide, Darwin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+10:00)Canberra, Guam, Melbourne, Sydney, Vladivostok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+11:00)Magadan, New Caledonia, Solomon Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+12:00)Oakland, Wellington, Fiji, Marshall Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(GMT+13:00)Nukualofa, the Samoa Islands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CBR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VBR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CVBR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normally Closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normally Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>H264</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CIF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QCIF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>25</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled by time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>passive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>active</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>day and night</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse passive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Soft photosensitive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>60HZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50HZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Night</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indoor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>outdoor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BINNING</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKIP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IDC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto White Balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locke White Balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incandescent lamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diurnal lamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warm light lamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tungsten lamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual White Balance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>According To Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NTSC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>20 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>40 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Station</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unencrypted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WPA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WEP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video And Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main Strem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SD1,SD2,USB storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SD1,USB,SD2 storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SD2,SD1,USB storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SD2,USB,SD1 storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB,SD1,SD2 storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USB,SD2,SD1 storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overlay Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>20 Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left Top corner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right Top corner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left Bottom corner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right Buttom corner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yyyy-mm-dd hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yyyy/mm/dd hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yy-mm-dd hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yy/mm/dd hh:mm:ss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hh:mm:ss dd/mm/yyyy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hh:mm:ss dd-mm-yyyy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hh:mm:ss mm/dd/yyyy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hh:mm:ss mm-dd-yyyy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution and Bitrate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RealPlayMenu</name>
    <message>
        <source>Stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop all preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intercom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drive Away</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync.time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mainstream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Substream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Kapat</translation>
    </message>
</context>
<context>
    <name>RecordSchedule</name>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Record Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Strategy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Strategy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Record time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Workday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag up the time period for removal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record strategy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please add at least one device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please add at least one video save path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No available disk, please configure the disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough storage space to save the video file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough disk space, the video will stop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The strategy name is too long to be stored, please use a shorter one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The strategy is in the record, are you sure you want to delete it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete this strategy?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the device you want to delete!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The video save path %1 of the strategy &quot;%2&quot; is not available. Its recording stops until the path is back.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordWnd</name>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Progress:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Device:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inquire</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Front end video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timed video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio and video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub-stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>multiple</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>synchronous replay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ordinary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vehicle shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Human shape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License plate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Human face</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>animal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>high altitude parabola</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the device to operate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video is downloading, please wait for the download to finish.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1,not available for download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This device does not support downloading videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start time can not be greater than the end time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cross-day download is not currently supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop playback and start downloading videos?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to log in to the device, please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing download...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to download the video file![%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to download the video file!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download finished...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>download is over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download success!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no video in this time period.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>downloading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download stalled and was stopped. The file holds the video up to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ONVIF devices do not support remote playback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No video playback permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Waking up the device...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to wake up the device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No record!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No remote permissions, the logged in user does not have corresponding remote permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The maximum number of connections has been reached</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download failed, please download again!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The playback data has ended and the video has been broadcast to the last time / latest time of the video on that day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get playback data, locate and play a video at a certain time on a certain day, no video at that time and no video at subsequent times.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The total number of playback channels is full. The number of remote playback channels supported by the current NVR model has reached the upper limit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device support simultaneous playback channels number is full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current number of previews is full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device is not connected to a hard disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video is downloading, please stop downloading video first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow playback does not support recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full screen display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RemoteCfg_UnavailableWidget</name>
    <message>
        <source>%1: this page is not available yet in this client.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RemoteCfg_Widget</name>
    <message>
        <source>The device did not answer; its settings may not have changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device refused the settings (error %1).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RemoteConfigSetting</name>
    <message>
        <source>Restarting the network, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory reset succeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory reset failed(Failed to get the serial number)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory reset failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ethernet Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GB28181 Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloudhost Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MediaStream Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Encode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time and Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Encode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Humanoid detection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Face recognition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License Plate Recognition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>High altitude parabola</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vehicle shape detection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IO Input Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motion Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account manage </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Maintain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regular Maintain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio board input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Smart Analyze</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Kapat</translation>
    </message>
    <message>
        <source>Remote Config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Config [Gun-Channel]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Config [Ball-Channel]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get System Config Information...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it answered with error %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its answer could not be understood.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings could not be read from the device: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the device did not answer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RunPresetDlg</name>
    <message>
        <source>RunPresetDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call Preset Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ST_IOAlarmCapture_Widget</name>
    <message>
        <source>IO Alarm Snap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture Time(1-60)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ST_IOAlarmVideo_Widget</name>
    <message>
        <source>IO Alarm Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ST_MotionAlarmCapture_Widget</name>
    <message>
        <source>Motion Alarm Snap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture Time(1-60)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ST_MotionAlarmVideo_Widget</name>
    <message>
        <source>Motion Alarm Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ST_OffNetCapture_Widget</name>
    <message>
        <source>Broken Network Snap</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture Time(0-60)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second,0 means that the network automatically stops when it recovers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ST_OffNetVideo_Widget</name>
    <message>
        <source>Broken Network Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second,0 means that the network automatically stops when it recovers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ST_StoreSet_Widget</name>
    <message>
        <source>Storage Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage Media</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage Strategy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum Recording Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ST_TimeVideo_Widget</name>
    <message>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Schedule Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap frequency(1-3600)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds per sheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Period</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SY_Account_Widget</name>
    <message>
        <source>Account Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modify User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The information added to the user is incomplete, please confirm!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The input user password is not consistent, please confirm!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The added user has already existed, please confirm!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The user name or password is too long, please confirm!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the user to delete!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot delete your own user, please confirm!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the user to edit!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The information modifyed to the user is incomplete, please confirm!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User does not exist, please confirm!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t modify user [User Group] and [User Status], please confirm!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The account list has not been read from the device, so nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SY_ClockTime_Widget</name>
    <message>
        <source>Time Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NTP Server IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NTP Server Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronize with the local time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable DST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DST Start Datetime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DST End Datetime</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DST Offset Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SY_DevLanguage_Widget</name>
    <message>
        <source>Device language settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List of languages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SY_Log_Widget</name>
    <message>
        <source>System Log Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Debug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statistic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Common</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Log Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Days(7-30)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage Media</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Storage Strategy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished">Varsayılan</translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SY_SystemMaintain_Widget</name>
    <message>
        <source>SimpleRecovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simply restore device parameters(Retain the binding relationship, save Ethernet and password config)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simply restore device parameters(save Ethernet and password config)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FullRecovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completely restore device parameters to factory settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HWDefRecovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware default values recovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(Do not operate without professional)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SystemMaintain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory hardware restored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reseting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dev contain humanface and licesplate funcode, please confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dev contain humanface funcode, please confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dev contain licesplate funcode, please confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore the device&apos;s settings (network and accounts kept) and restart it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore every setting of the device to its factory values and restart it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart the device now?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SY_TimeMaintain_Widget</name>
    <message>
        <source>Regular maintenance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maintenance Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maintenance Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the maintenance date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SY_VersionInfor_Widget</name>
    <message>
        <source>Mic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line-In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal infraredlight and pwm whitelight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal infraredlight</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM white light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM Infrared Light Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM infrared and white light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passive infrared light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM Warm Light Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM infrared warm light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PWM infrared white light board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NULL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PTZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PUSH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HUMANFORM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HUMANFACE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LICENSEPLATE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VEHICLETYPE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIDEOSUMMAEY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CLOUDVIDEOVIP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AIPTZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WARMLIGHT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INFRAREDTINYPTZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FLICKERTINYPTZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>400MP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KALMORAEDITION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DOUBLELIGHT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HUMANVEHICLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AITINYPTZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KALMORAPRO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BIGPTZ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KALMORALITE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KALMORAPLUS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRUISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BIGSPK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>garden light code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>model change code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6MP model change code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kernel Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light board type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light board brightness</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Function code Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authorized Function code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support Function Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>function code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File system version has been copied to clipboard.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial number has been copied to clipboard.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SimpleDeviceTree</name>
    <message>
        <source>Local Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation type="unfinished"></translation>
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
    <name>SplitScreenConsoleWidget</name>
    <message>
        <source>SplitScreenConsoleWidget</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TActionWidget</name>
    <message>
        <source>TActionWidget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control panel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UniversalListSelectorDialog</name>
    <message>
        <source>Strategy Choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a strategy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
</context>
<context>
    <name>UpdateContentWt</name>
    <message>
        <source>UpdateContentWt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update content:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpgradeDlg</name>
    <message>
        <source>UpgradeDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New version found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;u&gt;Ignore this version and do not remind again&lt;/u&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>Upgrade now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>version:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpgradeFiles</name>
    <message>
        <source>the file is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a Windows installer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>starting downloaded installers is turned off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is not executable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoForm</name>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device does not support audio!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No intercom permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device does not support intercom!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable talkback failure!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open the talkback!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoFormConsole</name>
    <message>
        <source>Drive away</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intercom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished">Kapat</translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoForm_D3D</name>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device does not support audio!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No intercom permission</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device does not support intercom!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable talkback failure!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to open the talkback!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoRecordStatus</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>00:00</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewHelpDlg</name>
    <message>
        <source>1. Mobile phone number registration (enter mobile phone number);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2. Email registration (enter email);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3. WeChat registration (enter the user name, log in to Kalmora APP through WeChat and click [My] to view the user name, enter the account management to set the password);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ViewHelpDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account registered through Kalmora APP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cloud platform registration account</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WatchPresetDlg</name>
    <message>
        <source>Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>preset set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>watch postion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>please select a preset point</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WebSocketClient</name>
    <message>
        <source>websocket disconnected,modify failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answer in time,modify failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>websocket invalid,modify failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown error(%1),modify failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZEL_Wait_Widge</name>
    <message>
        <source>Get System Config Information...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Retry</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ptzui</name>
    <message>
        <source>Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device has been removed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>recordAddDevicesDlg</name>
    <message>
        <source>Add Record Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>Hold down the CTRL key to select more, press CTRL+A to select all.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only 20 devices are allowed to be added to a single strategy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The other strategy have been added!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>: the device ID is too long to record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Patrol Device</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>recordAdvanceConfigDlg</name>
    <message>
        <source>Main stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Configuration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the old video when it&apos;s full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop the video when it&apos;s full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> File config</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Single File time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stream type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished">İptal</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please add at least one video save path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>st::AlarmSnapForm</name>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>st::AlarmVideoForm</name>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
