<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
        <translation type="unfinished">取消</translation>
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
        <translation type="unfinished">是</translation>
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
    <name>Dlg</name>
    <message>
        <source>Preset Point</source>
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
    <name>FloatingWindow</name>
    <message>
        <source>Kalmora - Floating Window</source>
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
        <translation type="unfinished">取消</translation>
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
        <translation type="unfinished">取消</translation>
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
        <translation type="unfinished">是</translation>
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
        <translation type="unfinished">取消</translation>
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
        <translation type="unfinished">是</translation>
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
        <source>Snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Path:%1</source>
        <translation type="unfinished"></translation>
    </message>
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
        <translation type="unfinished">取消</translation>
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
    <message>
        <source>Add Patrol Device</source>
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
        <translation type="unfinished">取消</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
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
    <name>QSysConfigLabel</name>
    <message>
        <source>QSysConfigLabel</source>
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
        <translation type="unfinished">关闭</translation>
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
        <translation type="unfinished">取消</translation>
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
        <translation type="unfinished">关闭</translation>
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
</TS>
