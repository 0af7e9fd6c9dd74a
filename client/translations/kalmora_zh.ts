<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AL_AnalysisPage</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>AL_FaceRec_Widget</name>
    <message>
        <source>Face recognition</source>
        <translation>人脸识别</translation>
    </message>
</context>
<context>
    <name>AL_HighParabola_Widget</name>
    <message>
        <source>High altitude parabola</source>
        <translation>高空抛物</translation>
    </message>
</context>
<context>
    <name>AL_HumanDetRegionCross_Widget</name>
    <message>
        <source>The detection rules were saved; the alarm settings were not.</source>
        <translation>检测规则已保存；报警设置未保存。</translation>
    </message>
    <message>
        <source>The detection rules were saved; the alarm settings went unanswered and may or may not be in force.</source>
        <translation>检测规则已保存；报警设置未获应答，可能已生效，也可能未生效。</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>Humanoid detection</source>
        <translation>人形检测</translation>
    </message>
</context>
<context>
    <name>AL_HumanDetection_Widget</name>
    <message>
        <source>Humanoid detection</source>
        <translation>人形检测</translation>
    </message>
</context>
<context>
    <name>AL_HumanoidAlarm_Widget</name>
    <message>
        <source>Humanoid detection</source>
        <translation>人形检测</translation>
    </message>
</context>
<context>
    <name>AL_IOInput_Widget</name>
    <message>
        <source>IO Input Alarm</source>
        <translation>IO输入报警</translation>
    </message>
    <message>
        <source>Input Alarm</source>
        <translation>输入报警</translation>
    </message>
    <message>
        <source>Alarm Input Port</source>
        <translation>报警输入端口</translation>
    </message>
    <message>
        <source>Trigger Type</source>
        <translation>触发类型</translation>
    </message>
    <message>
        <source>Alarm Input Time</source>
        <translation>报警输入时间</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>时间段</translation>
    </message>
    <message>
        <source>From</source>
        <translation>从</translation>
    </message>
    <message>
        <source>To</source>
        <translation>至</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation>报警输出</translation>
    </message>
    <message>
        <source>Alarm Output Port</source>
        <translation>报警输出端口</translation>
    </message>
    <message>
        <source>Alarm Output Type</source>
        <translation>报警输出类型</translation>
    </message>
    <message>
        <source>Alarm Duration(0-60)</source>
        <translation>报警持续时间(0-60)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Time entry must not exceed 24</source>
        <translation>时间段不能超过24个</translation>
    </message>
    <message>
        <source>Add failure, please confirm whether the time conflicts!</source>
        <translation>添加失败，请确认时间是否冲突！</translation>
    </message>
    <message>
        <source>Please select a period of time</source>
        <translation>请选择一个时间段</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>AL_ItemWidgetFactory</name>
    <message>
        <source>Region</source>
        <translation>区域</translation>
    </message>
    <message>
        <source>CrossBroundary</source>
        <translation>越界</translation>
    </message>
    <message>
        <source>Face recognition</source>
        <translation>人脸识别</translation>
    </message>
    <message>
        <source>License Plate Recognition</source>
        <translation>车牌识别</translation>
    </message>
    <message>
        <source>Human</source>
        <translation>人形</translation>
    </message>
    <message>
        <source>humanoid alarm</source>
        <translation>人形报警</translation>
    </message>
    <message>
        <source>High altitude parabola</source>
        <translation>高空抛物</translation>
    </message>
    <message>
        <source>Forbidden</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>All day arming</source>
        <translation>全天布防</translation>
    </message>
    <message>
        <source>Night arming</source>
        <translation>夜间布防</translation>
    </message>
    <message>
        <source>Custom arming</source>
        <translation>自定义布防</translation>
    </message>
    <message>
        <source>Detection mode</source>
        <translation>检测模式</translation>
    </message>
    <message>
        <source>Real-time mode</source>
        <translation>实时模式</translation>
    </message>
    <message>
        <source>Coil mode</source>
        <translation>线圈模式</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Bothway</source>
        <translation>双向</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>进入</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>离开</translation>
    </message>
    <message>
        <source>One way</source>
        <translation>单向</translation>
    </message>
    <message>
        <source>AlarmTime</source>
        <translation>报警时间</translation>
    </message>
    <message>
        <source>hh:mm:ss</source>
        <translation>hh:mm:ss</translation>
    </message>
    <message>
        <source>LightAlarm</source>
        <translation>灯光报警</translation>
    </message>
    <message>
        <source>AudioAlarm</source>
        <translation>声音报警</translation>
    </message>
    <message>
        <source>AlarmDuration</source>
        <translation>报警持续时间</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>Light Alarm Duration</source>
        <translation>灯光报警持续时间</translation>
    </message>
    <message>
        <source>LightAlarmArmingMode</source>
        <translation>灯光报警布防模式</translation>
    </message>
    <message>
        <source>AudioAlarmTimes</source>
        <translation>声音报警次数</translation>
    </message>
    <message>
        <source>AudioAlarmArmingMode</source>
        <translation>声音报警布防模式</translation>
    </message>
    <message>
        <source>AlarmPushArmingMode</source>
        <translation>报警推送布防模式</translation>
    </message>
    <message>
        <source>Strong light suppression</source>
        <translation>强光抑制</translation>
    </message>
    <message>
        <source>RedBlueLightAlarmArmingMode</source>
        <translation>红蓝灯报警布防模式</translation>
    </message>
    <message>
        <source>TrackAlarmArmingMode</source>
        <translation>跟踪报警布防模式</translation>
    </message>
    <message>
        <source>humanoid track</source>
        <translation>人形跟踪</translation>
    </message>
    <message>
        <source>humanoid trace</source>
        <translation>人形轨迹</translation>
    </message>
    <message>
        <source>red and blue lights alarm</source>
        <translation>红蓝灯报警</translation>
    </message>
    <message>
        <source>alarm push</source>
        <translation>报警推送</translation>
    </message>
    <message>
        <source>forbidden</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>ShowTrackLine</source>
        <translation>显示轨迹线</translation>
    </message>
    <message>
        <source>ShowIdentifyBox</source>
        <translation>显示识别框</translation>
    </message>
    <message>
        <source>ShowWarningLine</source>
        <translation>显示警戒线</translation>
    </message>
    <message>
        <source>humanoid center</source>
        <translation>人形居中</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>灵敏度</translation>
    </message>
    <message>
        <source>low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>standard-</source>
        <translation>标准-</translation>
    </message>
    <message>
        <source>standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>standard+</source>
        <translation>标准+</translation>
    </message>
    <message>
        <source>high</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Time slot</source>
        <translation>时间段</translation>
    </message>
    <message>
        <source>Face recognition period</source>
        <translation>人脸识别时段</translation>
    </message>
    <message>
        <source>License plate recognition period</source>
        <translation>车牌识别时段</translation>
    </message>
    <message>
        <source>Light alarm period</source>
        <translation>灯光报警时段</translation>
    </message>
    <message>
        <source>Audible alarm period</source>
        <translation>声音报警时段</translation>
    </message>
    <message>
        <source>Alarm push peroid</source>
        <translation>报警推送时段</translation>
    </message>
    <message>
        <source>IO alarm period</source>
        <translation>IO报警时段</translation>
    </message>
    <message>
        <source>Track alram period</source>
        <translation>跟踪报警时段</translation>
    </message>
    <message>
        <source>DrawLine Region</source>
        <translation>画线区域</translation>
    </message>
    <message>
        <source>ReDrawLine</source>
        <translation>重新画线</translation>
    </message>
    <message>
        <source>After clicking &quot;ReDrawLine&quot;, Click the start and end 
of the boundary in the line drawing area</source>
        <translation>点击“重新画线”后，在画线区域中点击
边界的起点和终点</translation>
    </message>
    <message>
        <source>After clicking &quot;ReDrawLine&quot;, click the four 
corners of the target area in the line drawing area</source>
        <translation>点击“重新画线”后，在画线区域中点击
目标区域的四个角</translation>
    </message>
</context>
<context>
    <name>AL_LicensePlate_Widget</name>
    <message>
        <source>License Plate Recognition</source>
        <translation>车牌识别</translation>
    </message>
</context>
<context>
    <name>AL_MoveDetect_Widget</name>
    <message>
        <source>Motion Alarm</source>
        <translation>移动侦测报警</translation>
    </message>
    <message>
        <source>Sensitivity(1-100)</source>
        <translation>灵敏度(1-100)</translation>
    </message>
    <message>
        <source>Alarm Threshold(1-100)</source>
        <translation>报警阈值(1-100)</translation>
    </message>
    <message>
        <source>Block Count</source>
        <translation>区块数量</translation>
    </message>
    <message>
        <source>Enable Night Time</source>
        <translation>启用夜间时段</translation>
    </message>
    <message>
        <source>Night Start Time</source>
        <translation>夜间开始时间</translation>
    </message>
    <message>
        <source>Night End Time</source>
        <translation>夜间结束时间</translation>
    </message>
    <message>
        <source>Night Sensitivity(1-100) </source>
        <translation>夜间灵敏度(1-100) </translation>
    </message>
    <message>
        <source>Night Alarm Threshold(1-100)</source>
        <translation>夜间报警阈值(1-100)</translation>
    </message>
    <message>
        <source>Motion Detection Alarm Schedule</source>
        <translation>移动侦测报警计划</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>时间段</translation>
    </message>
    <message>
        <source>From</source>
        <translation>从</translation>
    </message>
    <message>
        <source>To</source>
        <translation>至</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation>报警输出</translation>
    </message>
    <message>
        <source>Alarm Output Port</source>
        <translation>报警输出端口</translation>
    </message>
    <message>
        <source>Alarm Output Type</source>
        <translation>报警输出类型</translation>
    </message>
    <message>
        <source>Alarm Duration(0-60)</source>
        <translation>报警持续时间(0-60)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Add failed, please confirm if the time conflicts!</source>
        <translation>添加失败，请确认时间是否冲突！</translation>
    </message>
    <message>
        <source>No more than 24 time slots!</source>
        <translation>时间段不能超过24个！</translation>
    </message>
    <message>
        <source>please input ouput duration value!</source>
        <translation>请输入报警输出持续时间！</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>Time spans of the camera not listed, as they overlap another span or do not end after they start: %1. Save leaves them out.</source>
        <translation>摄像机中未列出的时间段（与其他时间段重叠或结束时间不晚于开始时间）：%1 个。保存时将不包含这些时间段。</translation>
    </message>
</context>
<context>
    <name>AL_VehicleDetRegionCoss_Widget</name>
    <message>
        <source>Vehicle detection</source>
        <translation>车辆检测</translation>
    </message>
</context>
<context>
    <name>AN_TwoPanelPage</name>
    <message>
        <source>Region</source>
        <translation>区域</translation>
    </message>
    <message>
        <source>CrossBoundary</source>
        <translation>越界</translation>
    </message>
</context>
<context>
    <name>AboutWidget</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>current Version:</source>
        <translation>当前版本：</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>64bit</source>
        <translation>64位</translation>
    </message>
    <message>
        <source>32bit</source>
        <translation>32位</translation>
    </message>
    <message>
        <source>Version Detection</source>
        <translation>版本检测</translation>
    </message>
    <message>
        <source>Download and install a new version</source>
        <translation>下载并安装新版本</translation>
    </message>
    <message>
        <source>new version:%1</source>
        <translation>新版本：%1</translation>
    </message>
    <message>
        <source>(It is already the latest version)</source>
        <translation>（已是最新版本）</translation>
    </message>
    <message>
        <source>unknown error(%1)</source>
        <translation>未知错误(%1)</translation>
    </message>
    <message>
        <source>You chose to ignore this version; it can still be downloaded</source>
        <translation>您已选择忽略此版本，仍可下载</translation>
    </message>
    <message>
        <source>version:%1</source>
        <translation>版本：%1</translation>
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
        <translation>指定设备登录设置</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>main stream path</source>
        <translation>主码流路径</translation>
    </message>
    <message>
        <source>sub stream port</source>
        <translation>子码流端口</translation>
    </message>
    <message>
        <source>sub stream path</source>
        <translation>子码流路径</translation>
    </message>
    <message>
        <source>set IP address</source>
        <translation>输入IP地址</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>main stream port</source>
        <translation>主码流端口</translation>
    </message>
    <message>
        <source>device Address</source>
        <translation>设备地址</translation>
    </message>
    <message>
        <source>set IP address or domain name</source>
        <translation>输入IP地址或域名</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP地址不能为空</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>用户名不能为空</translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation>密码不能为空</translation>
    </message>
    <message>
        <source>The port cannot be empty</source>
        <translation>端口不能为空</translation>
    </message>
    <message>
        <source>The main stream path cannot be empty</source>
        <translation>主码流路径不能为空</translation>
    </message>
    <message>
        <source>The sub stream config of rtsp should be all empty or all not empty</source>
        <translation>RTSP子码流配置应全部为空或全部填写</translation>
    </message>
    <message>
        <source>IP address is not legal</source>
        <translation>IP地址不合法</translation>
    </message>
    <message>
        <source>The device has already existed</source>
        <translation>该设备已存在</translation>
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
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Video Port</source>
        <translation>视频端口</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>设备类型</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>Channel Type</source>
        <translation>通道类型</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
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
        <translation>单通道</translation>
    </message>
    <message>
        <source>Dual channel</source>
        <translation>双通道</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>The Device information is incomplete, please confirm</source>
        <translation>设备信息不完整，请确认</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>输入不合法</translation>
    </message>
    <message>
        <source>The device has been added!</source>
        <translation>该设备已添加！</translation>
    </message>
    <message>
        <source>The device could not be saved, please try again</source>
        <translation>无法保存设备，请重试</translation>
    </message>
    <message>
        <source>Checking the device...</source>
        <translation>正在检查设备...</translation>
    </message>
    <message>
        <source>Add Anyway</source>
        <translation>仍然添加</translation>
    </message>
    <message>
        <source>%1. Add the device anyway?</source>
        <translation>%1。仍然添加该设备吗？</translation>
    </message>
    <message>
        <source>The check was cancelled; nothing was added</source>
        <translation>检查已取消，未添加任何设备</translation>
    </message>
</context>
<context>
    <name>AddPresetDlg</name>
    <message>
        <source>Add Preset Point</source>
        <translation>添加预置点</translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The Preset point can not be empty</source>
        <translation>预置点不能为空</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Whether to overwrite the previous preset point position</source>
        <translation>是否覆盖之前的预置点位置</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Preset point:%1</source>
        <translation>预置点：%1</translation>
    </message>
</context>
<context>
    <name>AddstrategyDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Add strategy</source>
        <translation>添加策略</translation>
    </message>
    <message>
        <source>Strategy Name</source>
        <translation>策略名称</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>BatchOperationDlg</name>
    <message>
        <source>The device has not answered the last configuration file yet; please try again later</source>
        <translation>设备尚未应答上一个配置文件，请稍后再试</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>The upgrade takes about 3 minutes.Do not power off during the process.After loading is successful</source>
        <translation>升级大约需要3分钟，升级过程中请勿断电。加载成功后</translation>
    </message>
    <message>
        <source>check whether the device version is updated</source>
        <translation>请检查设备版本是否已更新</translation>
    </message>
    <message>
        <source>Configuration file</source>
        <translation>配置文件</translation>
    </message>
    <message>
        <source>Configuring compressed files</source>
        <translation>配置压缩文件</translation>
    </message>
    <message>
        <source>BatchOperationDlg</source>
        <translation>BatchOperationDlg</translation>
    </message>
    <message>
        <source>Batch Operation</source>
        <translation>批量操作</translation>
    </message>
    <message>
        <source>Only supports ZEL protocol</source>
        <translation>仅支持ZEL协议</translation>
    </message>
    <message>
        <source>Device Upgrade</source>
        <translation>设备升级</translation>
    </message>
    <message>
        <source>Cloud Version Check</source>
        <translation>云端版本检测</translation>
    </message>
    <message>
        <source>Cloud Upgrade</source>
        <translation>云升级</translation>
    </message>
    <message>
        <source>Upgrade File</source>
        <translation>升级文件</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>File Upgrade</source>
        <translation>文件升级</translation>
    </message>
    <message>
        <source>Upgrade Catalog</source>
        <translation>升级目录</translation>
    </message>
    <message>
        <source>Batch Upgrade</source>
        <translation>批量升级</translation>
    </message>
    <message>
        <source>File Upload And Download</source>
        <translation>文件上传与下载</translation>
    </message>
    <message>
        <source>Lock parameter</source>
        <translation>锁定参数</translation>
    </message>
    <message>
        <source>Uplode File</source>
        <translation>上传文件</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Downlode File</source>
        <translation>下载文件</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Restart and recovery</source>
        <translation>重启与恢复</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Synchronization system time</source>
        <translation>同步系统时间</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Device Names</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>设备类型</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>文件系统版本</translation>
    </message>
    <message>
        <source>Connect State</source>
        <translation>连接状态</translation>
    </message>
    <message>
        <source>Cloud New Version</source>
        <translation>云端新版本</translation>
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
        <translation>连接成功</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>连接失败</translation>
    </message>
    <message>
        <source>Undetected</source>
        <translation>未检测</translation>
    </message>
    <message>
        <source>Upload finish</source>
        <translation>上传完成</translation>
    </message>
    <message>
        <source>Upload failed</source>
        <translation>上传失败</translation>
    </message>
    <message>
        <source>Download finish</source>
        <translation>下载完成</translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation>下载失败</translation>
    </message>
    <message>
        <source>Upgrading...</source>
        <translation>升级中...</translation>
    </message>
    <message>
        <source>Config file upload...</source>
        <translation>配置文件上传中...</translation>
    </message>
    <message>
        <source>Device restart...</source>
        <translation>设备重启中...</translation>
    </message>
    <message>
        <source>Config file download...</source>
        <translation>配置文件下载中...</translation>
    </message>
    <message>
        <source>Please select the device for this operation</source>
        <translation>请选择要操作的设备</translation>
    </message>
    <message>
        <source>Reset the %1 selected device(s) to their recovery settings and restart them?</source>
        <translation>将选中的 %1 台设备恢复为出厂设置并重启？</translation>
    </message>
    <message>
        <source>Restart the %1 selected device(s)?</source>
        <translation>重启选中的 %1 台设备？</translation>
    </message>
    <message>
        <source>Device restart failed</source>
        <translation>设备重启失败</translation>
    </message>
    <message>
        <source>Device reset failed</source>
        <translation>设备恢复失败</translation>
    </message>
    <message>
        <source>Device reset..</source>
        <translation>设备恢复中..</translation>
    </message>
    <message>
        <source>Synchronizing system time...</source>
        <translation>正在同步系统时间...</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>同步系统时间失败</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>同步时间成功</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>The configuration file path is abnormal, Please check!</source>
        <translation>配置文件路径异常，请检查！</translation>
    </message>
    <message>
        <source>Upload config file failed</source>
        <translation>上传配置文件失败</translation>
    </message>
    <message>
        <source>Disable selection of hard disk root directory</source>
        <translation>禁止选择硬盘根目录</translation>
    </message>
    <message>
        <source>The path of the saved directory is abnormal, Please check!</source>
        <translation>保存目录路径异常，请检查！</translation>
    </message>
    <message>
        <source>Download config file failed</source>
        <translation>下载配置文件失败</translation>
    </message>
    <message>
        <source>Config file upload success</source>
        <translation>配置文件上传成功</translation>
    </message>
    <message>
        <source>Config file upload failed</source>
        <translation>配置文件上传失败</translation>
    </message>
    <message>
        <source>Rebooting devices......</source>
        <translation>设备重启中......</translation>
    </message>
    <message>
        <source>The file can not upgrade</source>
        <translation>该文件无法升级</translation>
    </message>
    <message>
        <source>This directory does not upgrade firmware, please confirm</source>
        <translation>该目录下没有升级固件，请确认</translation>
    </message>
    <message>
        <source>Upgrade file match failed(%1), Stop upgrad</source>
        <translation>升级文件匹配失败(%1)，停止升级</translation>
    </message>
    <message>
        <source>Firmware Uploading...</source>
        <translation>固件上传中...</translation>
    </message>
    <message>
        <source>Failure to match firmware files with devices</source>
        <translation>固件文件与设备匹配失败</translation>
    </message>
    <message>
        <source>The upgrade file path is abnormal, Please check!</source>
        <translation>升级文件路径异常，请检查！</translation>
    </message>
    <message>
        <source>The upgrade directory is abnormal, Please check!</source>
        <translation>升级目录异常，请检查！</translation>
    </message>
    <message>
        <source>Upgrade the firmware of the %1 selected device(s)? Do not power them off during the upgrade.</source>
        <translation>升级选中的 %1 台设备的固件？升级过程中请勿断电。</translation>
    </message>
    <message>
        <source>NVR does not support batch upgrades</source>
        <translation>NVR不支持批量升级</translation>
    </message>
    <message>
        <source>Firmware Uploading</source>
        <translation>固件上传中</translation>
    </message>
    <message>
        <source>Upload failed!</source>
        <translation>上传失败！</translation>
    </message>
    <message>
        <source>Checking file timeout, upgrade failed</source>
        <translation>校验文件超时，升级失败</translation>
    </message>
    <message>
        <source>Checking file</source>
        <translation>正在校验文件</translation>
    </message>
    <message>
        <source>No Internet connection, cannot be used</source>
        <translation>无网络连接，无法使用</translation>
    </message>
    <message>
        <source>Cloud firmware upgrade in progress</source>
        <translation>云端固件升级中</translation>
    </message>
    <message>
        <source>Query Timeout</source>
        <translation>查询超时</translation>
    </message>
    <message>
        <source>Upgrade the firmware of the %1 selected device(s) from the cloud? Do not power them off during the upgrade.</source>
        <translation>从云端升级选中的 %1 台设备的固件？升级过程中请勿断电。</translation>
    </message>
    <message>
        <source>Cloud firmware download</source>
        <translation>云端固件下载</translation>
    </message>
    <message>
        <source>unsupported address</source>
        <translation>不支持的地址</translation>
    </message>
    <message>
        <source>Cloud firmware download(%1%)</source>
        <translation>云端固件下载(%1%)</translation>
    </message>
    <message>
        <source>MD5 verification failed</source>
        <translation>MD5校验失败</translation>
    </message>
    <message>
        <source>Download File Failed</source>
        <translation>下载文件失败</translation>
    </message>
    <message>
        <source>Download File Error(%1)</source>
        <translation>下载文件出错(%1)</translation>
    </message>
    <message>
        <source>Download File Time Out</source>
        <translation>下载文件超时</translation>
    </message>
    <message>
        <source>Data parsing error</source>
        <translation>数据解析错误</translation>
    </message>
    <message>
        <source>Latest Version</source>
        <translation>最新版本</translation>
    </message>
    <message>
        <source>Restart success</source>
        <translation>重启成功</translation>
    </message>
    <message>
        <source>Upgrade success</source>
        <translation>升级成功</translation>
    </message>
    <message>
        <source>Upload the configuration file to the %1 selected device(s)? Their settings are replaced by the file&apos;s.</source>
        <translation>将配置文件上传到选中的 %1 台设备？设备的设置将被该文件替换。</translation>
    </message>
    <message>
        <source>The configuration file is for another kind of device</source>
        <translation>该配置文件适用于其他类型的设备</translation>
    </message>
    <message>
        <source>The device did not confirm the configuration file</source>
        <translation>设备未确认配置文件</translation>
    </message>
    <message>
        <source>The device did not send its configuration file</source>
        <translation>设备未发送其配置文件</translation>
    </message>
    <message>
        <source>Reset success</source>
        <translation>恢复成功</translation>
    </message>
</context>
<context>
    <name>BatchPathDlg</name>
    <message>
        <source>Open Directory</source>
        <translation>打开目录</translation>
    </message>
    <message>
        <source>screenshot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>video record</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Save Path:</source>
        <translation>保存路径：</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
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
        <translation>正在修改设备IP</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>总数</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>完成</translation>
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
        <translation>正在搜索设备，请稍候.....</translation>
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
        <translation>常规</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Peripherals</source>
        <translation>外设</translation>
    </message>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Stream Config</source>
        <translation>码流配置</translation>
    </message>
    <message>
        <source>Preview Config</source>
        <translation>预览配置</translation>
    </message>
    <message>
        <source>Network Config</source>
        <translation>网络配置</translation>
    </message>
    <message>
        <source>Record Config</source>
        <translation>录像配置</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>维护</translation>
    </message>
    <message>
        <source>Disk Browse</source>
        <translation>磁盘浏览</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>此版本暂不提供该页面。</translation>
    </message>
    <message>
        <source>Remote Config</source>
        <translation>远程配置</translation>
    </message>
    <message>
        <source>GB28181</source>
        <translation>GB28181</translation>
    </message>
    <message>
        <source>The NVR&apos;s settings could not be read, so nothing can be applied. Open the page again to retry.</source>
        <translation>无法读取NVR的设置，因此无法应用。请重新打开页面重试。</translation>
    </message>
    <message>
        <source>The NVR&apos;s settings have not been read yet, so nothing can be applied.</source>
        <translation>尚未读取NVR的设置，因此无法应用。</translation>
    </message>
    <message>
        <source>The NVR did not answer.</source>
        <translation>NVR没有应答。</translation>
    </message>
</context>
<context>
    <name>CSysBasicConfig</name>
    <message>
        <source>The video refresh interval was saved, but the other settings could not be saved.</source>
        <translation>视频刷新间隔已保存，但其他设置未能保存。</translation>
    </message>
    <message>
        <source>The settings were saved, but the video refresh interval could not be saved.</source>
        <translation>设置已保存，但视频刷新间隔未能保存。</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OpenGL GPU Render</source>
        <translation>OpenGL GPU渲染</translation>
    </message>
    <message>
        <source>Direct3D9 GPU Render</source>
        <translation>Direct3D9 GPU渲染</translation>
    </message>
    <message>
        <source>Frame Image Render</source>
        <translation>帧图像渲染</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>延时</translation>
    </message>
    <message>
        <source>A Little Delay</source>
        <translation>轻微延时</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>实时</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>All Frame</source>
        <translation>全帧</translation>
    </message>
    <message>
        <source>Only I Frame</source>
        <translation>仅I帧</translation>
    </message>
    <message>
        <source>Only valid for ZEL protocol</source>
        <translation>仅对ZEL协议有效</translation>
    </message>
    <message>
        <source>CSysBasicConfig</source>
        <translation>CSysBasicConfig</translation>
    </message>
    <message>
        <source>System Language</source>
        <translation>系统语言</translation>
    </message>
    <message>
        <source>【Restart to take effect】</source>
        <translation>【重启后生效】</translation>
    </message>
    <message>
        <source>Video Output</source>
        <translation>视频输出</translation>
    </message>
    <message>
        <source>Play Mode</source>
        <translation>播放模式</translation>
    </message>
    <message>
        <source>【Replay takes effect】</source>
        <translation>【重新播放后生效】</translation>
    </message>
    <message>
        <source>Hwaccel Mode</source>
        <translation>硬件加速模式</translation>
    </message>
    <message>
        <source>MultiThread Decode</source>
        <translation>多线程解码</translation>
    </message>
    <message>
        <source>Video refresh time(ms)</source>
        <translation>视频刷新时间(ms)</translation>
    </message>
    <message>
        <source>Hang up reminder</source>
        <translation>挂机提醒</translation>
    </message>
    <message>
        <source>Long hang up preview alerts for 4G devices and low power devices</source>
        <translation>4G设备和低功耗设备长时间预览挂机提醒</translation>
    </message>
    <message>
        <source>When enabled, an on-hook detection prompt will be performed on low-power or 4G devices, 
to avoid 4G traffic consumption and shortened device life,Only effective for cloud devices</source>
        <translation>启用后，将对低功耗或4G设备进行挂机检测提示，
以避免消耗4G流量和缩短设备寿命，仅对云设备有效</translation>
    </message>
    <message>
        <source>NVR Fast Frame Type</source>
        <translation>NVR快放帧类型</translation>
    </message>
    <message>
        <source>Network segment adaptation</source>
        <translation>网段自适应</translation>
    </message>
    <message>
        <source>When you add a device after you start, the device IP is automatically modified</source>
        <translation>启用后添加设备时，自动修改设备IP</translation>
    </message>
    <message>
        <source>Device name synchronization OSD</source>
        <translation>设备名称同步OSD</translation>
    </message>
    <message>
        <source>After activating this feature, when you modify the device name, it will synchronize to the video OSD. When you modify the video OSD, it will synchronize to the device name.</source>
        <translation>启用此功能后，修改设备名称时将同步到视频OSD；修改视频OSD时将同步到设备名称。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>After shutting down,4G devices and low-power devices will no longer receive preview hang up reminders,                 
which may lead to a lot of 4G traffic consumption and reduced device life. Are you sure to shut down?</source>
        <translation>关闭后，4G设备和低功耗设备将不再收到预览挂机提醒，                 
可能导致大量4G流量消耗并缩短设备寿命。确定要关闭吗？</translation>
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
        <translation>浏览</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Manual Record Path</source>
        <translation>手动录像路径</translation>
    </message>
    <message>
        <source>Screenshot Path</source>
        <translation>截图路径</translation>
    </message>
    <message>
        <source>Playback Backup Path</source>
        <translation>回放备份路径</translation>
    </message>
    <message>
        <source>【Restart to take effect】</source>
        <translation>【重启后生效】</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The path address can not be empty</source>
        <translation>路径地址不能为空</translation>
    </message>
    <message>
        <source>The path is too long (at most 299 bytes)</source>
        <translation>路径过长（最多299字节）</translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>保存成功</translation>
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
        <translation>同步间隔</translation>
    </message>
    <message>
        <source>(2-86400)s</source>
        <translation>(2-86400)秒</translation>
    </message>
    <message>
        <source>Maximum time error permitted</source>
        <translation>允许的最大时间误差</translation>
    </message>
    <message>
        <source>(2-300)s</source>
        <translation>(2-300)秒</translation>
    </message>
    <message>
        <source>Synchronization system time</source>
        <translation>同步系统时间</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The sync interval input is incorrect. Please enter a correct value.</source>
        <translation>同步间隔输入有误，请输入正确的值。</translation>
    </message>
    <message>
        <source>The Maximum time error permitted input is incorrect. Please enter a correct value.</source>
        <translation>允许的最大时间误差输入有误，请输入正确的值。</translation>
    </message>
    <message>
        <source>Save failure</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>保存成功</translation>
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
        <translation>基本设置</translation>
    </message>
    <message>
        <source>Path setting</source>
        <translation>路径设置</translation>
    </message>
    <message>
        <source>Time setting</source>
        <translation>时间设置</translation>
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
        <translation>登录设置</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>main stream path</source>
        <translation>主码流路径</translation>
    </message>
    <message>
        <source>sub stream port</source>
        <translation>子码流端口</translation>
    </message>
    <message>
        <source>sub stream path</source>
        <translation>子码流路径</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>-Login Set</source>
        <translation>-登录设置</translation>
    </message>
    <message>
        <source>main stream port</source>
        <translation>主码流端口</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>用户名不能为空</translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation>密码不能为空</translation>
    </message>
    <message>
        <source>The port cannot be empty</source>
        <translation>端口不能为空</translation>
    </message>
    <message>
        <source>The main stream path cannot be empty</source>
        <translation>主码流路径不能为空</translation>
    </message>
    <message>
        <source>The sub stream config of rtsp should be all empty or all not empty</source>
        <translation>RTSP子码流配置应全部为空或全部填写</translation>
    </message>
    <message>
        <source>The camera of this channel changed while this window was open, nothing was sent</source>
        <translation>此窗口打开期间该通道的摄像机已变更，未发送任何内容</translation>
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
        <translation>批量修改IP</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>输入不合法</translation>
    </message>
    <message>
        <source>The IP address can not be null</source>
        <translation>IP地址不能为空</translation>
    </message>
    <message>
        <source>The Subnet mask can not be null</source>
        <translation>子网掩码不能为空</translation>
    </message>
    <message>
        <source>The Gateway can not be null</source>
        <translation>网关不能为空</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP地址与网关相同</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP与子网掩码不一致，现使用原设置！</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>IP地址无效</translation>
    </message>
    <message>
        <source>The IP address is occupied</source>
        <translation>该IP地址已被占用</translation>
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
        <translation>修改IP地址</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Modify IP-</source>
        <translation>修改IP-</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP地址不能为空</translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation>子网掩码不能为空</translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation>网关不能为空</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP地址与网关相同</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>用户名不能为空</translation>
    </message>
    <message>
        <source>The password cannot be empty</source>
        <translation>密码不能为空</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>输入不合法</translation>
    </message>
    <message>
        <source>Modify the IP failure, please re-enter IP!</source>
        <translation>修改IP失败，请重新输入IP！</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP与子网掩码不一致，现使用原设置！</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>IP地址无效</translation>
    </message>
    <message>
        <source>The IP address is occupied</source>
        <translation>该IP地址已被占用</translation>
    </message>
</context>
<context>
    <name>ComboRemindWidget</name>
    <message>
        <source>activate now</source>
        <translation>立即激活</translation>
    </message>
</context>
<context>
    <name>D3DRender</name>
    <message>
        <source>Play failed, the current network is not strong</source>
        <translation>播放失败，当前网络信号不佳</translation>
    </message>
</context>
<context>
    <name>D3DRender2</name>
    <message>
        <source>Replay failed, unknown reasons</source>
        <translation>回放失败，原因未知</translation>
    </message>
</context>
<context>
    <name>DataRootRoomWatch</name>
    <message>
        <source>Disk Full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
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
        <translation>删除预置点</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation>预置点</translation>
    </message>
</context>
<context>
    <name>DevNameManager</name>
    <message>
        <source>The name could not be saved.</source>
        <translation>无法保存名称。</translation>
    </message>
    <message>
        <source>The device did not answer in time; the name &quot;%1&quot; was not changed.</source>
        <translation>设备未及时应答；名称“%1”未更改。</translation>
    </message>
    <message>
        <source>The device&apos;s on-screen display settings could not be read; the name &quot;%1&quot; was not changed.</source>
        <translation>无法读取设备的屏幕显示设置；名称“%1”未更改。</translation>
    </message>
</context>
<context>
    <name>DeviceAddressFields</name>
    <message>
        <source>address or address:port</source>
        <translation>地址 或 地址:端口</translation>
    </message>
    <message>
        <source>The device&apos;s address. A device that answers on a port of its own is entered as address:port, for example 192.168.1.10:9000; without a port a camera is reached on port 8091 and an NVR on port 555.</source>
        <translation>设备的地址。在自己的端口上应答的设备请输入为 地址:端口，例如 192.168.1.10:9000；不带端口时，摄像机在端口 8091、NVR 在端口 555 上连接。</translation>
    </message>
    <message>
        <source>The device&apos;s ONVIF port. A port entered in the IP field as address:port is used instead.</source>
        <translation>设备的 ONVIF 端口。若在 IP 栏中以 地址:端口 输入了端口，则使用该端口。</translation>
    </message>
    <message>
        <source>The port of the video stream (RTSP). The port the device itself answers on is entered in the IP field as address:port.</source>
        <translation>视频流（RTSP）的端口。设备本身应答的端口请在 IP 栏中以 地址:端口 的形式输入。</translation>
    </message>
</context>
<context>
    <name>DeviceManageWidget</name>
    <message>
        <source>The new channel layout of %1 could not be saved.</source>
        <translation>%1 的新通道布局无法保存。</translation>
    </message>
    <message>
        <source>The maximum number of device management has been reached</source>
        <translation>已达到设备管理数量上限</translation>
    </message>
    <message>
        <source>Group Choice</source>
        <translation>分组选择</translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation>请选择分组：</translation>
    </message>
    <message>
        <source>There are different network segment, modify these device&apos;s IP?</source>
        <translation>存在不同网段的设备，是否修改这些设备的IP？</translation>
    </message>
    <message>
        <source>The device has been added</source>
        <translation>该设备已添加</translation>
    </message>
    <message>
        <source>Only %1 devices can be added, the maximum device allows %2 devices</source>
        <translation>仅能再添加 %1 台设备，最多允许 %2 台设备</translation>
    </message>
    <message>
        <source>Add device failure</source>
        <translation>添加设备失败</translation>
    </message>
    <message>
        <source>Add device success</source>
        <translation>添加设备成功</translation>
    </message>
    <message>
        <source>connection succeed</source>
        <translation>连接成功</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>连接失败</translation>
    </message>
    <message>
        <source>user or password error</source>
        <translation>用户名或密码错误</translation>
    </message>
    <message>
        <source>DeviceManageWidget</source>
        <translation>DeviceManageWidget</translation>
    </message>
    <message>
        <source>Searched device</source>
        <translation>已搜索设备</translation>
    </message>
    <message>
        <source>Start SearchDev</source>
        <translation>开始搜索</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>修改IP</translation>
    </message>
    <message>
        <source>Close DCHP</source>
        <translation>关闭DHCP</translation>
    </message>
    <message>
        <source>Open Full Netcom</source>
        <translation>开启全网通</translation>
    </message>
    <message>
        <source>Close Full Netcom</source>
        <translation>关闭全网通</translation>
    </message>
    <message>
        <source>Restore Factory</source>
        <translation>恢复出厂</translation>
    </message>
    <message>
        <source>One-Click Add</source>
        <translation>一键添加</translation>
    </message>
    <message>
        <source>Added device</source>
        <translation>已添加设备</translation>
    </message>
    <message>
        <source>Manual Device</source>
        <translation>手动添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Batch Upgrades</source>
        <translation>批量升级</translation>
    </message>
    <message>
        <source>Batch Modify</source>
        <translation>批量修改</translation>
    </message>
    <message>
        <source>Upload Configuration</source>
        <translation>上传配置</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>设备类型</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>Device SN</source>
        <translation>设备SN</translation>
    </message>
    <message>
        <source>Cloud ID</source>
        <translation>云ID</translation>
    </message>
    <message>
        <source>Full Netcom</source>
        <translation>全网通</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>通道名称</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>文件系统版本</translation>
    </message>
    <message>
        <source>Device Names</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Connect State</source>
        <translation>连接状态</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Are you sure to delete the selected devices?</source>
        <translation>确定要删除选中的设备吗？</translation>
    </message>
    <message>
        <source>Delete device failure</source>
        <translation>删除设备失败</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>ONVIF devices do not support restoring factory settings</source>
        <translation>ONVIF设备不支持恢复出厂设置</translation>
    </message>
    <message>
        <source>Are you sure to restore the factory settings of the selected devices? They restart.</source>
        <translation>确定要将选中的设备恢复出厂设置吗？设备将重启。</translation>
    </message>
    <message>
        <source>Restore success</source>
        <translation>恢复成功</translation>
    </message>
    <message>
        <source>Restore failed on %1 of %2 devices</source>
        <translation>%2 台设备中有 %1 台恢复失败</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Not Support</source>
        <translation>不支持</translation>
    </message>
    <message>
        <source>Stop SearchDev</source>
        <translation>停止搜索</translation>
    </message>
    <message>
        <source>ONVIF devices do not support modifying IP addresses</source>
        <translation>ONVIF设备不支持修改IP地址</translation>
    </message>
    <message>
        <source>Insufficient available IP addresses, some devices have not been modified!</source>
        <translation>可用IP地址不足，部分设备未修改！</translation>
    </message>
    <message>
        <source>These devices kept their address: %1</source>
        <translation>以下设备保留了原地址：%1</translation>
    </message>
    <message>
        <source>These devices did not open Full Netcom: %1</source>
        <translation>以下设备未开启全网通：%1</translation>
    </message>
    <message>
        <source>These devices did not close Full Netcom: %1</source>
        <translation>以下设备未关闭全网通：%1</translation>
    </message>
    <message>
        <source>These devices did not close DHCP: %1</source>
        <translation>以下设备未关闭DHCP：%1</translation>
    </message>
    <message>
        <source>These devices could not be added: %1</source>
        <translation>以下设备无法添加：%1</translation>
    </message>
    <message>
        <source>These devices were added but could not connect: %1</source>
        <translation>以下设备已添加但无法连接：%1</translation>
    </message>
    <message>
        <source>The LAN search could not start. Check the network connection and try again.</source>
        <translation>无法启动局域网搜索。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>it did not answer as a device within %1 s.</source>
        <translation>%1 秒内没有作为设备应答。</translation>
    </message>
    <message>
        <source>The device at %1 could not connect: %2</source>
        <translation>地址为 %1 的设备无法连接：%2</translation>
    </message>
    <message>
        <source>%1 (%2) could not connect: %3</source>
        <translation>%1（%2）无法连接：%3</translation>
    </message>
</context>
<context>
    <name>DeviceRegistry</name>
    <message>
        <source>The default device group could not be saved: the database refused it. It is shown for this session only.</source>
        <translation>无法保存默认设备分组：数据库拒绝了此操作。它仅在本次会话中显示。</translation>
    </message>
    <message>
        <source>The stored device groups could not be read; they are kept as they are.</source>
        <translation>无法读取已保存的设备分组；它们保持原样。</translation>
    </message>
</context>
<context>
    <name>DeviceRequest</name>
    <message>
        <source>Too many requests are waiting for the cloud; this one was not sent.</source>
        <translation>等待发往云端的请求过多；此请求未发送。</translation>
    </message>
    <message>
        <source>The connection to the device was lost before it answered.</source>
        <translation>设备应答前连接已断开。</translation>
    </message>
    <message>
        <source>The settings saved before are in force; the last change did not reach the device.</source>
        <translation>此前保存的设置仍然有效；最后一次更改未送达设备。</translation>
    </message>
    <message>
        <source>The settings saved before are in force; the device did not take the last change.</source>
        <translation>此前保存的设置仍然有效；设备未接受最后一次更改。</translation>
    </message>
    <message>
        <source>The device took the settings saved before; the last change went unanswered and may or may not be in force.</source>
        <translation>设备已接受此前保存的设置；最后一次更改未获应答，可能已生效，也可能未生效。</translation>
    </message>
    <message>
        <source>A change saved before went unanswered and may or may not be in force; the last change did not reach the device.</source>
        <translation>此前保存的一次更改未获应答，可能已生效，也可能未生效；最后一次更改未送达设备。</translation>
    </message>
    <message>
        <source>A change saved before went unanswered and may or may not be in force; the device did not take the last change.</source>
        <translation>此前保存的一次更改未获应答，可能已生效，也可能未生效；设备未接受最后一次更改。</translation>
    </message>
    <message>
        <source>A change saved before and the last change went unanswered; each may or may not be in force.</source>
        <translation>此前保存的更改和最后一次更改均未获应答；每一项都可能已生效，也可能未生效。</translation>
    </message>
    <message>
        <source>The change may or may not be in force.</source>
        <translation>此更改可能已生效，也可能未生效。</translation>
    </message>
    <message>
        <source>An earlier save still waits for the device&apos;s answer; this change was not sent.</source>
        <translation>先前的保存仍在等待设备应答；此更改未发送。</translation>
    </message>
    <message>
        <source>The device was removed from the device list; nothing more was sent to it.</source>
        <translation>该设备已从设备列表中移除；不再向其发送任何内容。</translation>
    </message>
</context>
<context>
    <name>DeviceTree</name>
    <message>
        <source>Local Device</source>
        <translation>本地设备</translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation>云设备</translation>
    </message>
</context>
<context>
    <name>DownloadDlg</name>
    <message>
        <source>retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>File Download</source>
        <translation>文件下载</translation>
    </message>
    <message>
        <source>Download failed, Please check network</source>
        <translation>下载失败，请检查网络</translation>
    </message>
    <message>
        <source>File corruption</source>
        <translation>文件已损坏</translation>
    </message>
    <message>
        <source>Starting installation program, please wait...</source>
        <translation>正在启动安装程序，请稍候...</translation>
    </message>
    <message>
        <source>Download complete</source>
        <translation>下载完成</translation>
    </message>
</context>
<context>
    <name>DriveAwayManager</name>
    <message>
        <source>The device did not start the drive-away. Try again.</source>
        <translation>设备未启动驱离，请重试。</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>driving away</source>
        <translation>驱离</translation>
    </message>
</context>
<context>
    <name>EditChannelNameDlg</name>
    <message>
        <source>Modify the channel name</source>
        <translation>修改通道名称</translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation>IP通道</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>通道名称</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation>设备不在线</translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation>ONVIF协议接入的设备不支持通道设置功能</translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation>RTSP协议接入的设备不支持通道设置功能</translation>
    </message>
    <message>
        <source>Channel Name-Channel options</source>
        <translation>通道名称-通道选项</translation>
    </message>
    <message>
        <source>Maximum support input Two hundred and fifty-five bytes,
one chinese character is two bytes.</source>
        <translation>最多支持输入255个字节，
一个汉字占两个字节。</translation>
    </message>
    <message>
        <source>The NVR did not take the new name.</source>
        <translation>NVR未接受新的名称。</translation>
    </message>
    <message>
        <source>The NVR did not answer.</source>
        <translation>NVR没有应答。</translation>
    </message>
    <message>
        <source>The channel name could not be read from the NVR.</source>
        <translation>无法从NVR读取通道名称。</translation>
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
        <translation>编辑设备</translation>
    </message>
    <message>
        <source>Device name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>Video Port</source>
        <translation>视频端口</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>The Device information is incomplete, please confirm</source>
        <translation>设备信息不完整，请确认</translation>
    </message>
    <message>
        <source>The device has exist, please comfirm!</source>
        <translation>该设备已存在，请确认！</translation>
    </message>
    <message>
        <source>The device could not be saved, please try again</source>
        <translation>无法保存设备，请重试</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>输入不合法</translation>
    </message>
    <message>
        <source>The device is no longer in the device list, nothing was saved</source>
        <translation>该设备已不在设备列表中，未保存任何内容</translation>
    </message>
</context>
<context>
    <name>EditTimeSlotWidget</name>
    <message>
        <source>Time Slot</source>
        <translation>时间段</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Close time slot</source>
        <translation>清除时间段</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Time input error: Start time is later than end time, please re-enter!</source>
        <translation>时间输入错误：开始时间晚于结束时间，请重新输入！</translation>
    </message>
    <message>
        <source>Each time period cannot be crossed or included!</source>
        <translation>各时间段不能交叉或包含！</translation>
    </message>
</context>
<context>
    <name>FloatingWindow</name>
    <message>
        <source>Kalmora - Floating Window</source>
        <translation>Kalmora - 浮动窗口</translation>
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
        <translation>视频通道SIP ID</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>-Channel</source>
        <translation>-通道</translation>
    </message>
    <message>
        <source>Please enter a valid:Video channel SIP ID</source>
        <translation>请输入有效的：视频通道SIP ID</translation>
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
        <translation>报警输入SIP ID</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>-Input</source>
        <translation>-输入</translation>
    </message>
    <message>
        <source>Please enter a valid:Alarm input SIP ID</source>
        <translation>请输入有效的：报警输入SIP ID</translation>
    </message>
</context>
<context>
    <name>HW_Audio_Board_Input_Widget</name>
    <message>
        <source>Normal infraredlight and pwm whitelight</source>
        <translation>普通红外灯和PWM白光灯</translation>
    </message>
    <message>
        <source>Normal infraredlight</source>
        <translation>普通红外灯</translation>
    </message>
    <message>
        <source>PWM white light board</source>
        <translation>PWM白光灯板</translation>
    </message>
    <message>
        <source>PWM Infrared Light Board</source>
        <translation>PWM红外灯板</translation>
    </message>
    <message>
        <source>PWM infrared and white light board</source>
        <translation>PWM红外和白光灯板</translation>
    </message>
    <message>
        <source>Audio input type</source>
        <translation>音频输入类型</translation>
    </message>
    <message>
        <source>Light board opening control</source>
        <translation>灯板开启控制</translation>
    </message>
    <message>
        <source>Light board type</source>
        <translation>灯板类型</translation>
    </message>
    <message>
        <source>Light board brightness</source>
        <translation>灯板亮度</translation>
    </message>
    <message>
        <source>Mic</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Line-In</source>
        <translation>线路输入</translation>
    </message>
    <message>
        <source>Dual Mic</source>
        <translation>双麦克风</translation>
    </message>
    <message>
        <source>Low level</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>High level</source>
        <translation>高电平</translation>
    </message>
    <message>
        <source>Passive infrared light board</source>
        <translation>被动红外灯板</translation>
    </message>
    <message>
        <source>BMW Warm Light Board</source>
        <translation>BMW暖光灯板</translation>
    </message>
    <message>
        <source>BMW white light board</source>
        <translation>BMW白光灯板</translation>
    </message>
    <message>
        <source>BMW Infrared Light Board</source>
        <translation>BMW红外灯板</translation>
    </message>
    <message>
        <source>BMW infrared warm light board</source>
        <translation>BMW红外暖光灯板</translation>
    </message>
    <message>
        <source>BMW infrared white light board</source>
        <translation>BMW红外白光灯板</translation>
    </message>
    <message>
        <source>No light board</source>
        <translation>无灯板</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Audio Board Input</source>
        <translation>音频板输入</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>LivePane</name>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>同步时间成功</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>设备未及时响应</translation>
    </message>
    <message>
        <source>The device refused the time (error %1).</source>
        <translation>设备拒绝了该时间（错误 %1）。</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>同步系统时间失败</translation>
    </message>
</context>
<context>
    <name>LocalVideoReplayWnd</name>
    <message>
        <source>The replay could not move to the chosen time; it plays on from where it is.</source>
        <translation>回放无法跳转到所选时间，将从当前位置继续播放。</translation>
    </message>
    <message>
        <source>Capture failed. %1</source>
        <translation>抓拍失败。%1</translation>
    </message>
    <message>
        <source>Current Device:</source>
        <translation>当前设备：</translation>
    </message>
    <message>
        <source>Local video</source>
        <translation>本地录像</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Timed video</source>
        <translation>定时录像</translation>
    </message>
    <message>
        <source>IO alarm</source>
        <translation>IO报警</translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>Audio and video</source>
        <translation>音视频</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub-stream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>Inquire</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation>升序</translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation>降序</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Frame skip</source>
        <translation>跳帧</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一个</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一个</translation>
    </message>
    <message>
        <source>multiple</source>
        <translation>倍速</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Views</source>
        <translation>画面</translation>
    </message>
    <message>
        <source>1 / 4 views</source>
        <translation>1 / 4 画面</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Default group</source>
        <translation>默认分组</translation>
    </message>
    <message>
        <source>Full screen display</source>
        <translation>全屏显示</translation>
    </message>
    <message>
        <source>Standard display</source>
        <translation>标准显示</translation>
    </message>
    <message>
        <source>Browse the catalog</source>
        <translation>浏览目录</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Local video playback failed</source>
        <translation>本地录像播放失败</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Capture failed</source>
        <translation>抓图失败</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>创建文件目录失败</translation>
    </message>
    <message>
        <source>%n file(s) of this day could not be read and were skipped.</source>
        <translation>当天有 %n 个文件无法读取，已跳过。</translation>
    </message>
    <message>
        <source>No record!</source>
        <translation>没有录像！</translation>
    </message>
    <message>
        <source>prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>LockScreenWidget</name>
    <message>
        <source>Please enter a password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Wrong password, please try again</source>
        <translation>密码错误，请重试</translation>
    </message>
</context>
<context>
    <name>LoginWidget</name>
    <message>
        <source>Your login choices could not be saved; the next start does not know them.</source>
        <translation>您的登录选项未能保存；下次启动时将不会记住它们。</translation>
    </message>
    <message>
        <source>View Help</source>
        <translation>查看帮助</translation>
    </message>
    <message>
        <source>Local user login</source>
        <translation>本地用户登录</translation>
    </message>
    <message>
        <source>Platform user login</source>
        <translation>平台用户登录</translation>
    </message>
    <message>
        <source>Kalmora App QR code scanning </source>
        <translation>Kalmora App
扫描二维码 </translation>
    </message>
    <message>
        <source>(v8.3.2 and above)</source>
        <translation>（v8.3.2及以上版本）</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Remember password </source>
        <translation>记住密码 </translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Scan code to login</source>
        <translation>扫码登录</translation>
    </message>
    <message>
        <source>Repair mode</source>
        <translation>维修模式</translation>
    </message>
    <message>
        <source>Factory mode</source>
        <translation>工厂模式</translation>
    </message>
    <message>
        <source>Kalmora</source>
        <translation>Kalmora</translation>
    </message>
    <message>
        <source>Whether to delete the user information?</source>
        <translation>是否删除该用户信息？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Cloud UserName</source>
        <translation>云账号</translation>
    </message>
    <message>
        <source>Cloud Password</source>
        <translation>云密码</translation>
    </message>
    <message>
        <source>Please enter the cloud platform registration account</source>
        <translation>请输入云平台注册账号</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Login failed and the password was incorrect</source>
        <translation>登录失败，密码错误</translation>
    </message>
    <message>
        <source>Logining...</source>
        <translation>登录中...</translation>
    </message>
    <message>
        <source>&lt;u&gt;Rescan QR code&lt;/u&gt;</source>
        <translation>&lt;u&gt;重新扫描二维码&lt;/u&gt;</translation>
    </message>
    <message>
        <source>&lt;u&gt;Scan the code to log in using the APP&lt;/u&gt;</source>
        <translation>&lt;u&gt;使用APP扫码登录&lt;/u&gt;</translation>
    </message>
    <message>
        <source>&lt;u&gt;Login with account and password&lt;/u&gt;</source>
        <translation>&lt;u&gt;使用账号密码登录&lt;/u&gt;</translation>
    </message>
    <message>
        <source>&lt;u&gt;Click to refresh&lt;/u&gt;</source>
        <translation>&lt;u&gt;点击刷新&lt;/u&gt;</translation>
    </message>
</context>
<context>
    <name>LogoTagline</name>
    <message>
        <source>Video surveillance</source>
        <translation>视频监控</translation>
    </message>
</context>
<context>
    <name>MD_AudioCode_Widget</name>
    <message>
        <source>Audio Encode</source>
        <translation>音频编码</translation>
    </message>
    <message>
        <source>Enable Encode</source>
        <translation>启用编码</translation>
    </message>
    <message>
        <source>Encode Type</source>
        <translation>编码类型</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>采样率</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>码率</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>MD_AudioCollect_Widget</name>
    <message>
        <source>Audio Capture</source>
        <translation>音频采集</translation>
    </message>
    <message>
        <source>Capture Volume(1-100)</source>
        <translation>采集音量(1-100)</translation>
    </message>
    <message>
        <source>Play Volume(1-100)</source>
        <translation>播放音量(1-100)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The volume value must be between 1-100 integers</source>
        <translation>音量值必须为1-100之间的整数</translation>
    </message>
</context>
<context>
    <name>MD_FillLight_Widget</name>
    <message>
        <source>The light board settings were saved; the light switch settings were not.</source>
        <translation>补光板设置已保存；灯光开关设置未保存。</translation>
    </message>
    <message>
        <source>The light board settings were saved; the light switch settings went unanswered and may or may not be in force.</source>
        <translation>补光板设置已保存；灯光开关设置未获应答，可能已生效，也可能未生效。</translation>
    </message>
    <message>
        <source>Intelligent dougle light</source>
        <translation>智能双光</translation>
    </message>
    <message>
        <source>infrared mode</source>
        <translation>红外模式</translation>
    </message>
    <message>
        <source>White light mode</source>
        <translation>白光模式</translation>
    </message>
    <message>
        <source>FillLight Set</source>
        <translation>补光灯设置</translation>
    </message>
    <message>
        <source>LightType</source>
        <translation>灯光类型</translation>
    </message>
    <message>
        <source>LightControl</source>
        <translation>灯光控制</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>LightBrightness</source>
        <translation>灯光亮度</translation>
    </message>
    <message>
        <source>LightSwitch</source>
        <translation>灯光开关</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Timing</source>
        <translation>定时</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Turn on early</source>
        <translation>提前开启</translation>
    </message>
    <message>
        <source>Turn on late</source>
        <translation>延后开启</translation>
    </message>
    <message>
        <source>Turn off late</source>
        <translation>延后关闭</translation>
    </message>
    <message>
        <source>Turn off early</source>
        <translation>提前关闭</translation>
    </message>
    <message>
        <source>Light-on sensitivity</source>
        <translation>开灯灵敏度</translation>
    </message>
    <message>
        <source>Light-off sensitivity</source>
        <translation>关灯灵敏度</translation>
    </message>
    <message>
        <source>Turn on time</source>
        <translation>开启时间</translation>
    </message>
    <message>
        <source>Turn off time</source>
        <translation>关闭时间</translation>
    </message>
    <message>
        <source>Light Switch</source>
        <translation>灯光开关</translation>
    </message>
    <message>
        <source>Default parameter</source>
        <translation>默认参数</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>MD_MediaPage</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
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
        <translation>媒体信息</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Encode Format</source>
        <translation>编码格式</translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation>码率控制</translation>
    </message>
    <message>
        <source>I Fram Interval</source>
        <translation>I帧间隔</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>码率</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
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
        <translation>子码流</translation>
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
        <translation>图片抓拍</translation>
    </message>
    <message>
        <source>Snap Capture</source>
        <translation>抓拍</translation>
    </message>
    <message>
        <source>Picture Source</source>
        <translation>图片来源</translation>
    </message>
    <message>
        <source>Picture Quality(20-100)</source>
        <translation>图片质量(20-100)</translation>
    </message>
    <message>
        <source>Capture Speed(1-2)</source>
        <translation>抓拍速度(1-2)</translation>
    </message>
    <message>
        <source>P/S</source>
        <translation>张/秒</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The value of the image quality must be between the integers of the [20-100]</source>
        <translation>图片质量必须为[20-100]之间的整数</translation>
    </message>
    <message>
        <source>The value of the snap speed must be between the integers of [1-2]</source>
        <translation>抓拍速度必须为[1-2]之间的整数</translation>
    </message>
</context>
<context>
    <name>MD_PrivacyHide_Widget</name>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Left-click and drag to draw the occlusion area, (up to 4 areas) 
Left-click the selected area to cancel the area and reselect</source>
        <translation>按住左键拖动绘制遮挡区域（最多4个区域）
左键单击已选区域可取消该区域并重新选择</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>No mask area is drawn on the picture, so nothing was saved. Draw an area first; Clear removes every mask.</source>
        <translation>画面上没有绘制遮挡区域，因此未保存。请先绘制区域；“清除”会删除所有遮挡。</translation>
    </message>
    <message>
        <source>The mask areas have not been read from the device, so nothing was saved.</source>
        <translation>尚未从设备读取遮挡区域，因此未保存。</translation>
    </message>
</context>
<context>
    <name>MD_TimeTitle_Widget</name>
    <message>
        <source>Time and Title</source>
        <translation>时间和标题</translation>
    </message>
    <message>
        <source>Show Week</source>
        <translation>显示星期</translation>
    </message>
    <message>
        <source>The length of a line is limited to 30 characters (15 Chinese characters)</source>
        <translation>每行长度限30个字符（15个汉字）</translation>
    </message>
    <message>
        <source>OSD</source>
        <translation>OSD</translation>
    </message>
    <message>
        <source>Overlap Information</source>
        <translation>叠加信息</translation>
    </message>
    <message>
        <source>Time Pos</source>
        <translation>时间位置</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>时间格式</translation>
    </message>
    <message>
        <source>Title Pos</source>
        <translation>标题位置</translation>
    </message>
    <message>
        <source>Title Message(^split multi-line)</source>
        <translation>标题信息(^分隔多行)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The time and the title is a must</source>
        <translation>时间和标题为必填项</translation>
    </message>
</context>
<context>
    <name>MD_VideoCode_Widget</name>
    <message>
        <source>Tick &quot;Main Stream&quot; to see the main stream here</source>
        <translation>勾选“主码流”即可在此查看主码流</translation>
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
        <translation>视频编码</translation>
    </message>
    <message>
        <source>Encode Format</source>
        <translation>编码格式</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation>码率控制</translation>
    </message>
    <message>
        <source>I Frame Interval</source>
        <translation>I帧间隔</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>码率</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>(1-200)</source>
        <translation>(1-200)</translation>
    </message>
    <message>
        <source>Video Encode Advanced Parameter Setup</source>
        <translation>视频编码高级参数设置</translation>
    </message>
    <message>
        <source>WDR Setting</source>
        <translation>宽动态设置</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Private data</source>
        <translation>私有数据</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>I frame interval between 1-200</source>
        <translation>I帧间隔应在1-200之间</translation>
    </message>
    <message>
        <source>Main stream bitrate between [%1-%2]</source>
        <translation>主码流码率应在[%1-%2]之间</translation>
    </message>
    <message>
        <source>Sub stream bitrate between [%1-%2]</source>
        <translation>子码流码率应在[%1-%2]之间</translation>
    </message>
    <message>
        <source>Sub stream framerate can not greater than main stream framerate</source>
        <translation>子码流帧率不能大于主码流帧率</translation>
    </message>
</context>
<context>
    <name>MD_VideoCollect_Widget</name>
    <message>
        <source>Day Model</source>
        <translation>白天模式</translation>
    </message>
    <message>
        <source>Night Model</source>
        <translation>夜间模式</translation>
    </message>
    <message>
        <source>Longest exposure time</source>
        <translation>最长曝光时间</translation>
    </message>
    <message>
        <source>AE Step</source>
        <translation>AE步长</translation>
    </message>
    <message>
        <source>AE Tolerance</source>
        <translation>AE容差</translation>
    </message>
    <message>
        <source>Exposure mode</source>
        <translation>曝光模式</translation>
    </message>
    <message>
        <source>Electronic shutter</source>
        <translation>电子快门</translation>
    </message>
    <message>
        <source>Daytime gain intensity</source>
        <translation>白天增益强度</translation>
    </message>
    <message>
        <source>Night gain intensity</source>
        <translation>夜间增益强度</translation>
    </message>
    <message>
        <source>AWB Mode</source>
        <translation>AWB模式</translation>
    </message>
    <message>
        <source>AWB Red Gain</source>
        <translation>AWB红色增益</translation>
    </message>
    <message>
        <source>AWB Blue Gain</source>
        <translation>AWB蓝色增益</translation>
    </message>
    <message>
        <source>WDR Mode</source>
        <translation>宽动态模式</translation>
    </message>
    <message>
        <source>Strenth Target</source>
        <translation>强度目标</translation>
    </message>
    <message>
        <source>DRC Start Time</source>
        <translation>DRC开始时间</translation>
    </message>
    <message>
        <source>DRC End Time</source>
        <translation>DRC结束时间</translation>
    </message>
    <message>
        <source>IDC Enable</source>
        <translation>IDC使能</translation>
    </message>
    <message>
        <source>IDC CenterX</source>
        <translation>IDC中心X</translation>
    </message>
    <message>
        <source>IDC CenterY</source>
        <translation>IDC中心Y</translation>
    </message>
    <message>
        <source>IDC Ratio</source>
        <translation>IDC比例</translation>
    </message>
    <message>
        <source>Super black light</source>
        <translation>超级黑光</translation>
    </message>
    <message>
        <source>Star light</source>
        <translation>星光</translation>
    </message>
    <message>
        <source>Through Fog Mode</source>
        <translation>透雾模式</translation>
    </message>
    <message>
        <source>Advaced config</source>
        <translation>高级配置</translation>
    </message>
    <message>
        <source>Video production</source>
        <translation>视频制式</translation>
    </message>
    <message>
        <source>Brightness(0-255)</source>
        <translation>亮度(0-255)</translation>
    </message>
    <message>
        <source>CB Saturation(0-255)</source>
        <translation>CB饱和度(0-255)</translation>
    </message>
    <message>
        <source>CR Saturation(0-255)</source>
        <translation>CR饱和度(0-255)</translation>
    </message>
    <message>
        <source>Contrast(0-255)</source>
        <translation>对比度(0-255)</translation>
    </message>
    <message>
        <source>Horizon migration(0-16)</source>
        <translation>水平偏移(0-16)</translation>
    </message>
    <message>
        <source>Vertical migration(0-8)</source>
        <translation>垂直偏移(0-8)</translation>
    </message>
    <message>
        <source>IRCUT Mode</source>
        <translation>IRCUT模式</translation>
    </message>
    <message>
        <source>Color to black</source>
        <translation>彩转黑</translation>
    </message>
    <message>
        <source>Black to color</source>
        <translation>黑转彩</translation>
    </message>
    <message>
        <source>IRcut Delay(0-15)</source>
        <translation>IRcut延时(0-15)</translation>
    </message>
    <message>
        <source>IRcut Delay(1-15)</source>
        <translation>IRcut延时(1-15)</translation>
    </message>
    <message>
        <source>Start time of Night</source>
        <translation>夜间开始时间</translation>
    </message>
    <message>
        <source>End time of Night</source>
        <translation>夜间结束时间</translation>
    </message>
    <message>
        <source>Saturation(0-255)</source>
        <translation>饱和度(0-255)</translation>
    </message>
    <message>
        <source>Sharpness(0-255)</source>
        <translation>锐度(0-255)</translation>
    </message>
    <message>
        <source>Backlight(0-255)</source>
        <translation>背光(0-255)</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>视频制式</translation>
    </message>
    <message>
        <source>Night and day</source>
        <translation>日夜模式</translation>
    </message>
    <message>
        <source>White balance</source>
        <translation>白平衡</translation>
    </message>
    <message>
        <source>Automatic exposure white balance</source>
        <translation>自动曝光白平衡</translation>
    </message>
    <message>
        <source>Image acquisition mode</source>
        <translation>图像采集模式</translation>
    </message>
    <message>
        <source>Horizon Flip</source>
        <translation>水平翻转</translation>
    </message>
    <message>
        <source>Vertical Flip</source>
        <translation>垂直翻转</translation>
    </message>
    <message>
        <source>Corridor Mode</source>
        <translation>走廊模式</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>IRCut Setting</source>
        <translation>IRCut设置</translation>
    </message>
    <message>
        <source>Video Capture</source>
        <translation>视频采集</translation>
    </message>
</context>
<context>
    <name>MainChannelManageWidget</name>
    <message>
        <source>CH.</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>device Address</source>
        <translation>设备地址</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>Channel Names</source>
        <translation>通道名称</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>文件系统版本</translation>
    </message>
    <message>
        <source>MainChannelManageWidget</source>
        <translation>MainChannelManageWidget</translation>
    </message>
    <message>
        <source>Video Management</source>
        <translation>视频管理</translation>
    </message>
    <message>
        <source>Searched device</source>
        <translation>已搜索设备</translation>
    </message>
    <message>
        <source>Search Dev</source>
        <translation>搜索设备</translation>
    </message>
    <message>
        <source>Modify IP</source>
        <translation>修改IP</translation>
    </message>
    <message>
        <source>Batch Modify</source>
        <translation>批量修改</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Add All</source>
        <translation>全部添加</translation>
    </message>
    <message>
        <source>Added device</source>
        <translation>已添加设备</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>NVR Network Set</source>
        <translation>NVR网络设置</translation>
    </message>
    <message>
        <source>Modify the Channel</source>
        <translation>修改通道</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>连接中</translation>
    </message>
    <message>
        <source>connection succeed</source>
        <translation>连接成功</translation>
    </message>
    <message>
        <source>Connection failed: username or password is error</source>
        <translation>连接失败：用户名或密码错误</translation>
    </message>
    <message>
        <source>Connection failure: network limit</source>
        <translation>连接失败：网络受限</translation>
    </message>
    <message>
        <source>Connection failed: communication error</source>
        <translation>连接失败：通信错误</translation>
    </message>
    <message>
        <source>Connection failed: other errors</source>
        <translation>连接失败：其他错误</translation>
    </message>
    <message>
        <source>Has been disconnected</source>
        <translation>已断开连接</translation>
    </message>
    <message>
        <source>Get configuration failed</source>
        <translation>获取配置失败</translation>
    </message>
    <message>
        <source>Disconnected from the network</source>
        <translation>网络已断开</translation>
    </message>
    <message>
        <source>IP conflict</source>
        <translation>IP冲突</translation>
    </message>
    <message>
        <source>lack of resources</source>
        <translation>资源不足</translation>
    </message>
    <message>
        <source>Bit stream exception</source>
        <translation>码流异常</translation>
    </message>
    <message>
        <source>main stream disconnect</source>
        <translation>主码流断开</translation>
    </message>
    <message>
        <source>sub stream disconnect</source>
        <translation>子码流断开</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>The NVR did not delete the channel.</source>
        <translation>NVR未删除该通道。</translation>
    </message>
    <message>
        <source>The NVR did not bind the camera.</source>
        <translation>NVR未绑定该摄像机。</translation>
    </message>
    <message>
        <source>It did not answer.</source>
        <translation>设备没有应答。</translation>
    </message>
    <message>
        <source>It answered with error %1.</source>
        <translation>设备返回错误 %1。</translation>
    </message>
    <message>
        <source>The NVR did not confirm the new address of %1.</source>
        <translation>NVR未确认 %1 的新地址。</translation>
    </message>
    <message>
        <source>The request could not be sent.</source>
        <translation>请求无法发送。</translation>
    </message>
    <message>
        <source>The NVR did not search for cameras.</source>
        <translation>NVR未搜索摄像机。</translation>
    </message>
    <message>
        <source>The NVR did not send its channel list: the channels shown may be out of date.</source>
        <translation>NVR未发送其通道列表：显示的通道可能已过时。</translation>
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
        <translation>提示</translation>
    </message>
    <message>
        <source>The current graphics card performance may be too low, hardware acceleration has been disabled</source>
        <translation>当前显卡性能可能过低，已禁用硬件加速</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>No video preview permission</source>
        <translation>无视频预览权限</translation>
    </message>
    <message>
        <source>This channel is already being previewed in another window; drag that window to move it</source>
        <translation>该通道已在另一个窗口中预览；如需移动，请拖动那个窗口</translation>
    </message>
    <message>
        <source>The device is offline and cannot be previewed</source>
        <translation>设备离线，无法预览</translation>
    </message>
</context>
<context>
    <name>MainViewConsoleForm</name>
    <message>
        <source>
Current scheme:</source>
        <translation>
当前方案：</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Custom display</source>
        <translation>自定义显示</translation>
    </message>
    <message>
        <source>Stop All</source>
        <translation>全部停止</translation>
    </message>
    <message>
        <source>Configure the patrol scheme</source>
        <translation>配置轮巡方案</translation>
    </message>
    <message>
        <source>Start Patrol</source>
        <translation>开始轮巡</translation>
    </message>
    <message>
        <source>Start Elect Zoom</source>
        <translation>开始电子放大</translation>
    </message>
    <message>
        <source>One-click Capture</source>
        <translation>一键抓图</translation>
    </message>
    <message>
        <source>One click start recording</source>
        <translation>一键开始录像</translation>
    </message>
    <message>
        <source>Patroling...</source>
        <translation>轮巡中...</translation>
    </message>
    <message>
        <source>call</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>Floating Window</source>
        <translation>浮动窗口</translation>
    </message>
    <message>
        <source>1 Screen</source>
        <translation>1画面</translation>
    </message>
    <message>
        <source>4 Screen</source>
        <translation>4画面</translation>
    </message>
    <message>
        <source>9 Screen</source>
        <translation>9画面</translation>
    </message>
    <message>
        <source>16 Screen</source>
        <translation>16画面</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Paved display</source>
        <translation>平铺显示</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation>录像时间过短，请在10秒后再停止</translation>
    </message>
    <message>
        <source>One click stop recording</source>
        <translation>一键停止录像</translation>
    </message>
    <message>
        <source>The snap has been executed</source>
        <translation>已执行抓拍</translation>
    </message>
    <message>
        <source>Stop Elect Zoom</source>
        <translation>停止电子放大</translation>
    </message>
    <message>
        <source>Stop Patrol</source>
        <translation>停止轮巡</translation>
    </message>
    <message>
        <source>%1 of %2 snapshots were taken; the others could not be written</source>
        <translation>已抓拍 %1/%2 张，其余的无法写入</translation>
    </message>
    <message>
        <source>No snapshot was taken: the pictures could not be written</source>
        <translation>未抓拍到图片：图片无法写入</translation>
    </message>
    <message>
        <source>No snapshot was taken: no window is playing</source>
        <translation>未抓拍到图片：没有窗口正在播放</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>The downloaded installer failed its check (%1); %2 is not the client's own download and was left as it is. The client keeps running.</source>
        <translation>下载的安装程序未通过校验（%1）；%2 不是客户端自己下载的文件，已保持原样。客户端继续运行。</translation>
    </message>
    <message>
        <source>The program ended while it recorded. These recordings are kept and play up to that moment:
%1</source>
        <translation>程序在录像时结束。以下录像已保留，可播放到结束的那一刻：
%1</translation>
    </message>
    <message>
        <source>and %1 more (see the details)</source>
        <translation>另有 %1 个（见详细信息）</translation>
    </message>
    <message>
        <source>The choice to ignore this version could not be saved; the next start offers it again.</source>
        <translation>忽略此版本的选择未能保存；下次启动时仍会提示此版本。</translation>
    </message>
    <message>
        <source>The automatic login could not be turned off, so the next start may log in again.</source>
        <translation>无法关闭自动登录，下次启动时可能会再次自动登录。</translation>
    </message>
    <message>
        <source>The stored device list could not be read, so no devices are shown. The stored devices are kept as they are.</source>
        <translation>无法读取已保存的设备列表，因此不显示任何设备。已保存的设备保持原样。</translation>
    </message>
    <message>
        <source>The devices found could not be saved on this computer and were not added.</source>
        <translation>搜索到的设备无法保存在此电脑上，未添加。</translation>
    </message>
    <message>
        <source>%1 of the devices found could not be saved on this computer and were not added.</source>
        <translation>搜索到的设备中有 %1 台无法保存在此电脑上，未添加。</translation>
    </message>
    <message>
        <source>More features</source>
        <translation>更多功能</translation>
    </message>
    <message>
        <source>Not Logged In</source>
        <translation>未登录</translation>
    </message>
    <message>
        <source>Boot Automatic</source>
        <translation>开机自启动</translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation>锁屏</translation>
    </message>
    <message>
        <source>Change user</source>
        <translation>切换用户</translation>
    </message>
    <message>
        <source>modify local password</source>
        <translation>修改本地密码</translation>
    </message>
    <message>
        <source>Clipvane</source>
        <translation>Clipvane</translation>
    </message>
    <message>
        <source>login local account</source>
        <translation>登录本地账号</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>(New Version)</source>
        <translation>（新版本）</translation>
    </message>
    <message>
        <source>Aging time reset succeed</source>
        <translation>老化时间重置成功</translation>
    </message>
    <message>
        <source>Aging time reset failed</source>
        <translation>老化时间重置失败</translation>
    </message>
    <message>
        <source>Get aging time failed</source>
        <translation>获取老化时间失败</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Factory reset succeed</source>
        <translation>恢复出厂成功</translation>
    </message>
    <message>
        <source>Factory reset failed(Failed to get the serial number)</source>
        <translation>恢复出厂失败（获取序列号失败）</translation>
    </message>
    <message>
        <source>Factory reset failed</source>
        <translation>恢复出厂失败</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Login status is invalid, please login again and use</source>
        <translation>登录状态已失效，请重新登录后使用</translation>
    </message>
    <message>
        <source>Login again</source>
        <translation>重新登录</translation>
    </message>
    <message>
        <source>The client could not be set to start with the system.</source>
        <translation>无法设置客户端随系统启动。</translation>
    </message>
    <message>
        <source>The client&apos;s start with the system could not be turned off.</source>
        <translation>无法关闭客户端随系统启动。</translation>
    </message>
    <message>
        <source>Clipvane could not be started (%1).</source>
        <translation>无法启动 Clipvane（%1）。</translation>
    </message>
    <message>
        <source>The device did not send its configuration. Please try again.</source>
        <translation>设备未发送其配置，请重试。</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>设备未及时响应</translation>
    </message>
    <message>
        <source>Clear function code succeed</source>
        <translation>清除功能码成功</translation>
    </message>
    <message>
        <source>Clear function code failed</source>
        <translation>清除功能码失败</translation>
    </message>
    <message>
        <source>The clear function is not supported</source>
        <translation>不支持清除功能</translation>
    </message>
    <message>
        <source>Strategy Choice</source>
        <translation>策略选择</translation>
    </message>
    <message>
        <source>Please select a strategy:</source>
        <translation>请选择策略：</translation>
    </message>
    <message>
        <source>%1 devices in the group already exist in other policies. </source>
        <translation>该分组中有 %1 台设备已存在于其他策略中。 </translation>
    </message>
    <message>
        <source>If you continue to enable all videos, conflicting devices in other policies will be removed</source>
        <translation>如果继续开启全部录像，其他策略中冲突的设备将被移除</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The device in the policy has reached the upper limit(%1)</source>
        <translation>策略中的设备已达到上限(%1)</translation>
    </message>
    <message>
        <source>Group Choice</source>
        <translation>分组选择</translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation>请选择分组：</translation>
    </message>
    <message>
        <source>Currently downloading, do you want to end the download and jump to the interface?</source>
        <translation>正在下载，是否结束下载并跳转界面？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>RepairMode
%1</source>
        <translation>维修模式
%1</translation>
    </message>
    <message>
        <source>Main View</source>
        <translation>主预览</translation>
    </message>
    <message>
        <source>Device Manage</source>
        <translation>设备管理</translation>
    </message>
    <message>
        <source>Local Video Playback</source>
        <translation>本地录像回放</translation>
    </message>
    <message>
        <source>Device Video Playback</source>
        <translation>设备录像回放</translation>
    </message>
    <message>
        <source>Record Schedule</source>
        <translation>录像计划</translation>
    </message>
    <message>
        <source>Sys.Setting</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>There are different network segment, modify these device&apos;s IP?</source>
        <translation>存在不同网段的设备，是否修改这些设备的IP？</translation>
    </message>
    <message>
        <source>modify different network segment devices</source>
        <translation>修改不同网段设备</translation>
    </message>
    <message>
        <source>modify conflict ip devices</source>
        <translation>修改IP冲突设备</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>The downloaded installer failed its check and was deleted (%1). The client keeps running.</source>
        <translation>下载的安装程序未通过校验，已被删除（%1）。客户端继续运行。</translation>
    </message>
    <message>
        <source>The new version was downloaded and checked, but its installer cannot be started here (%1). The client keeps running. The checked installer is:
%2</source>
        <translation>新版本已下载并通过校验，但其安装程序无法在此启动（%1）。客户端继续运行。已校验的安装程序位于：
%2</translation>
    </message>
    <message>
        <source>The installer could not be started. The client keeps running. The checked installer is:
%1</source>
        <translation>无法启动安装程序。客户端继续运行。已校验的安装程序位于：
%1</translation>
    </message>
    <message>
        <source>These devices kept their address: %1</source>
        <translation>以下设备保留了原地址：%1</translation>
    </message>
    <message>
        <source>The device list could not be read whole; the devices not in it are kept</source>
        <translation>未能完整读取设备列表；列表中没有的设备已保留</translation>
    </message>
    <message>
        <source>%1 (cloud not reachable)</source>
        <translation>%1（无法连接云端）</translation>
    </message>
    <message>
        <source>%1 (sign-in no longer valid)</source>
        <translation>%1（登录已失效）</translation>
    </message>
    <message>
        <source>The cloud no longer accepts this sign-in. Please sign in again.</source>
        <translation>云端不再接受此次登录，请重新登录。</translation>
    </message>
    <message>
        <source>The cloud cannot be reached. The cloud devices stay; they come back by themselves when the cloud answers again.</source>
        <translation>无法连接云端。云端设备保留；云端恢复响应后将自动恢复。</translation>
    </message>
    <message>
        <source>The cloud answers again.</source>
        <translation>云端已恢复响应。</translation>
    </message>
    <message>
        <source>The device list could not be refreshed; the devices shown are kept</source>
        <translation>未能刷新设备列表；已保留当前显示的设备</translation>
    </message>
    <message>
        <source>The device list could not be saved on this computer</source>
        <translation>无法在此电脑上保存设备列表</translation>
    </message>
    <message>
        <source>Devices no longer in the account could not be removed from this computer; the next device list tries again</source>
        <translation>已不在账户中的设备无法从此电脑移除；下一次设备列表会再次尝试</translation>
    </message>
    <message>
        <source>The program ended while it recorded, and the list of its recordings could not be read (it is kept as %1). Its recordings are kept in the video folder %2 and play up to that moment.</source>
        <translation>程序在录像时结束，且其录像列表无法读取（已保留为 %1）。其录像保存在视频文件夹 %2 中，可播放到结束的那一刻。</translation>
    </message>
    <message>
        <source>These files were found where previews of those recordings were, and are not previews; their names were taken meanwhile, so they are kept in %1:
%2</source>
        <translation>在这些录像的预览图位置找到了以下文件，它们不是预览图；其名称期间已被占用，因此保存在 %1：
%2</translation>
    </message>
</context>
<context>
    <name>MainWindowClass</name>
    <message>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
</context>
<context>
    <name>MainviewDeviceList</name>
    <message>
        <source>Refresh list</source>
        <translation>刷新列表</translation>
    </message>
    <message>
        <source>Add group</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>NewGroupName</source>
        <translation>新分组</translation>
    </message>
    <message>
        <source>Open all video preview</source>
        <translation>开启全部视频预览</translation>
    </message>
    <message>
        <source>Close all video preview</source>
        <translation>关闭全部视频预览</translation>
    </message>
    <message>
        <source>Cloud sort</source>
        <translation>云端排序</translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation>升序</translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation>降序</translation>
    </message>
    <message>
        <source>Open all video record</source>
        <translation>开启全部录像</translation>
    </message>
    <message>
        <source>Close all video record</source>
        <translation>关闭全部录像</translation>
    </message>
    <message>
        <source>Rename the group</source>
        <translation>重命名分组</translation>
    </message>
    <message>
        <source>Delete the group</source>
        <translation>删除分组</translation>
    </message>
    <message>
        <source>Group Switch</source>
        <translation>切换分组</translation>
    </message>
    <message>
        <source>Please select a group:</source>
        <translation>请选择分组：</translation>
    </message>
    <message>
        <source>Factory hardware restored</source>
        <translation>已恢复出厂硬件参数</translation>
    </message>
    <message>
        <source>HWDefRecovery</source>
        <translation>HWDefRecovery</translation>
    </message>
    <message>
        <source>Rename device</source>
        <translation>重命名设备</translation>
    </message>
    <message>
        <source>Rename NVR channel</source>
        <translation>重命名NVR通道</translation>
    </message>
    <message>
        <source>Remote configuration</source>
        <translation>远程配置</translation>
    </message>
    <message>
        <source>Video Manage</source>
        <translation>录像管理</translation>
    </message>
    <message>
        <source>Delete device</source>
        <translation>删除设备</translation>
    </message>
    <message>
        <source>Switch groups</source>
        <translation>切换分组</translation>
    </message>
    <message>
        <source>Reboot device</source>
        <translation>重启设备</translation>
    </message>
    <message>
        <source>Restore factory</source>
        <translation>恢复出厂</translation>
    </message>
    <message>
        <source>Reset the aging time</source>
        <translation>重置老化时间</translation>
    </message>
    <message>
        <source>Clear Function Code</source>
        <translation>清除功能码</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The group has been added!</source>
        <translation>分组已添加！</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The group could not be saved.</source>
        <translation>无法保存分组。</translation>
    </message>
    <message>
        <source>The group&apos;s preview state could not be saved.</source>
        <translation>无法保存分组的预览状态。</translation>
    </message>
    <message>
        <source>The group&apos;s recording state could not be saved.</source>
        <translation>无法保存分组的录像状态。</translation>
    </message>
    <message>
        <source>This group already exists!</source>
        <translation>该分组已存在！</translation>
    </message>
    <message>
        <source>The group could not be renamed.</source>
        <translation>无法重命名分组。</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Delete the group &quot;%1&quot; and all its devices?</source>
        <translation>删除分组“%1”及其所有设备？</translation>
    </message>
    <message>
        <source>The devices of the group could not be deleted.</source>
        <translation>无法删除该分组的设备。</translation>
    </message>
    <message>
        <source>The group could not be deleted.</source>
        <translation>无法删除分组。</translation>
    </message>
    <message>
        <source>The device could not be moved.</source>
        <translation>无法移动设备。</translation>
    </message>
    <message>
        <source>The name could not be saved.</source>
        <translation>无法保存名称。</translation>
    </message>
    <message>
        <source>No video preview permission</source>
        <translation>无视频预览权限</translation>
    </message>
    <message>
        <source>Delete the device &quot;%1&quot;?</source>
        <translation>删除设备“%1”？</translation>
    </message>
    <message>
        <source>The device is no longer in the device list.</source>
        <translation>该设备已不在设备列表中。</translation>
    </message>
    <message>
        <source>The device could not be deleted.</source>
        <translation>无法删除设备。</translation>
    </message>
    <message>
        <source>Are you sure to reboot the device?</source>
        <translation>确定要重启设备吗？</translation>
    </message>
    <message>
        <source>The reboot command could not be sent.</source>
        <translation>无法发送重启命令。</translation>
    </message>
    <message>
        <source>The reboot command was sent.</source>
        <translation>重启命令已发送。</translation>
    </message>
    <message>
        <source>Are you sure to restore the factory settings? The device restarts.</source>
        <translation>确定要恢复出厂设置吗？设备将重启。</translation>
    </message>
    <message>
        <source>The factory reset command could not be sent.</source>
        <translation>无法发送恢复出厂命令。</translation>
    </message>
    <message>
        <source>The factory reset command was sent.</source>
        <translation>恢复出厂命令已发送。</translation>
    </message>
    <message>
        <source>Is the default recovery of hardware parameters?</source>
        <translation>是否恢复硬件参数默认值？</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Reseting...</source>
        <translation>恢复中...</translation>
    </message>
    <message>
        <source>The device has the face recognition function code, please confirm</source>
        <translation>该设备带有人脸识别功能码，请确认</translation>
    </message>
    <message>
        <source>The device has the license plate function code, please confirm</source>
        <translation>该设备带有车牌识别功能码，请确认</translation>
    </message>
    <message>
        <source>The recovery command was sent.</source>
        <translation>恢复命令已发送。</translation>
    </message>
    <message>
        <source>Are you sure to reset the aging time?</source>
        <translation>确定要重置老化时间吗？</translation>
    </message>
    <message>
        <source>The device does not support this function.</source>
        <translation>设备不支持此功能。</translation>
    </message>
    <message>
        <source>Are you sure to clear fuction code?</source>
        <translation>确定要清除功能码吗？</translation>
    </message>
    <message>
        <source>The device did not take the request.</source>
        <translation>设备未接受该请求。</translation>
    </message>
    <message>
        <source>No PTZ control permission</source>
        <translation>无云台控制权限</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Unable to connect to server</source>
        <translation>无法连接服务器</translation>
    </message>
    <message>
        <source>PTZ Control</source>
        <translation>云台控制</translation>
    </message>
    <message>
        <source>Device List</source>
        <translation>设备列表</translation>
    </message>
    <message>
        <source>Local Device</source>
        <translation>本地设备</translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation>云设备</translation>
    </message>
    <message>
        <source>login cloud account
manage cloud devices</source>
        <translation>登录云账号
管理云设备</translation>
    </message>
    <message>
        <source>login local account
manage local devices</source>
        <translation>登录本地账号
管理本地设备</translation>
    </message>
    <message>
        <source>The device is being awakened from sleep mode, 
Please wait.</source>
        <translation>设备正在从休眠模式唤醒，
请稍候。</translation>
    </message>
    <message>
        <source>Select a playing window to control its PTZ</source>
        <translation>请选择一个正在播放的窗口来控制云台</translation>
    </message>
    <message>
        <source>This camera does not support PTZ</source>
        <translation>此摄像机不支持云台</translation>
    </message>
    <message>
        <source>This channel does not support PTZ</source>
        <translation>此通道不支持云台</translation>
    </message>
    <message>
        <source>The device did not take the new name &quot;%1&quot;.</source>
        <translation>设备未接受新名称“%1”。</translation>
    </message>
</context>
<context>
    <name>MainviewPTZWidget</name>
    <message>
        <source>Only the zoom of this camera can be controlled</source>
        <translation>此摄像机仅可控制变焦</translation>
    </message>
    <message>
        <source>Upper left</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>上</translation>
    </message>
    <message>
        <source>Upper right</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Left lower</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下</translation>
    </message>
    <message>
        <source>Low right</source>
        <translation>右下</translation>
    </message>
    <message>
        <source>Exposure+</source>
        <translation>曝光+</translation>
    </message>
    <message>
        <source>Exposure-</source>
        <translation>曝光-</translation>
    </message>
    <message>
        <source>Focus+</source>
        <translation>聚焦+</translation>
    </message>
    <message>
        <source>Focus-</source>
        <translation>聚焦-</translation>
    </message>
    <message>
        <source>Aperture+</source>
        <translation>光圈+</translation>
    </message>
    <message>
        <source>Aperture-</source>
        <translation>光圈-</translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>轨迹</translation>
    </message>
    <message>
        <source>cruise</source>
        <translation>巡航</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>MainviewVideoWidget</name>
    <message>
        <source>Failure! %1</source>
        <translation>失败！%1</translation>
    </message>
    <message>
        <source>No file was written.</source>
        <translation>没有写入任何文件。</translation>
    </message>
    <message>
        <source>The connection to the device was lost; the talkback ended.</source>
        <translation>与设备的连接已断开，对讲已结束。</translation>
    </message>
    <message>
        <source>Sign in to the cloud to play this channel</source>
        <translation>登录云平台后才能播放此通道</translation>
    </message>
    <message>
        <source>The NVR refused the login: this channel cannot play</source>
        <translation>NVR 拒绝登录：此通道无法播放</translation>
    </message>
    <message>
        <source>The NVR is offline: this channel plays once it is online</source>
        <translation>NVR 离线：上线后此通道即可播放</translation>
    </message>
    <message>
        <source>Waiting for the NVR to report its channels</source>
        <translation>正在等待 NVR 报告其通道</translation>
    </message>
    <message>
        <source>The NVR no longer has this channel</source>
        <translation>NVR 已没有此通道</translation>
    </message>
    <message>
        <source>Failed to open the talkback!</source>
        <translation>开启对讲失败！</translation>
    </message>
    <message>
        <source>The microphone could not be opened; the talkback was closed.</source>
        <translation>无法打开麦克风，对讲已关闭。</translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation>关闭对讲失败！</translation>
    </message>
    <message>
        <source>Failure!</source>
        <translation>失败！</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Recording stopped (%1): %2. The files play up to that moment.</source>
        <translation>录像已停止（%1）：%2。文件可播放到该时刻。</translation>
    </message>
    <message>
        <source>Recording could not start (%1): %2. No file was written.</source>
        <translation>录像无法开始（%1）：%2。没有写入任何文件。</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 等另外 %2 个</translation>
    </message>
    <message>
        <source>Recording stopped (%1): its folder was moved or removed. The results say where each file is now.</source>
        <translation>录像已停止（%1）：其文件夹已被移动或删除。结果中列出了每个文件现在的位置。</translation>
    </message>
    <message>
        <source>Recording stopped (%1): its folder was moved to another drive or removed while it was written, with the files written so far.</source>
        <translation>录像已停止（%1）：写入时其文件夹被移到另一个驱动器或被删除，已录制的文件也随之而去。</translation>
    </message>
    <message>
        <source>Recording interrupted (%1): the connection to the device was lost. The files so far are saved and listed when the recording ends; it goes on in a new file when the device is back.</source>
        <translation>录像已中断（%1）：与设备的连接已断开。已录制的文件已保存，录像结束时一并列出；设备恢复后将在新文件中继续录像。</translation>
    </message>
    <message>
        <source>Recording interrupted (%1): no picture comes from the device. The files so far are saved and listed when the recording ends; it goes on in a new file when pictures come back.</source>
        <translation>录像已中断（%1）：设备没有传来画面。已录制的文件已保存，录像结束时一并列出；画面恢复后将在新文件中继续录像。</translation>
    </message>
    <message>
        <source>%1 is no longer there: its folder was moved or removed.</source>
        <translation>%1 已不在原处：其文件夹已被移动或删除。</translation>
    </message>
    <message>
        <source>%1 is no longer there: its folder was moved to another drive or removed while it was written.</source>
        <translation>%1 已不在原处：写入时其文件夹被移到另一个驱动器或被删除。</translation>
    </message>
</context>
<context>
    <name>ModeTips</name>
    <message>
        <source>The current mode is repair mode. Non-professional operations may cause equipment errors. Please choose the operating mode carefully.(repair mode cannot log in to the cloud platform)</source>
        <translation>当前为维修模式，非专业操作可能导致设备异常，请谨慎选择操作模式。（维修模式无法登录云平台）</translation>
    </message>
    <message>
        <source>Do not remind again</source>
        <translation>不再提醒</translation>
    </message>
    <message>
        <source>Repair mode</source>
        <translation>维修模式</translation>
    </message>
    <message>
        <source>Return to normal mode</source>
        <translation>返回普通模式</translation>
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
        <translation>批量修改IP</translation>
    </message>
    <message>
        <source>Start IP</source>
        <translation>起始IP</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The IP address can not be null</source>
        <translation>IP地址不能为空</translation>
    </message>
    <message>
        <source>The Subnet mask can not be null</source>
        <translation>子网掩码不能为空</translation>
    </message>
    <message>
        <source>The Gateway can not be null</source>
        <translation>网关不能为空</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP地址与网关相同</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP与子网掩码不一致，现使用原设置！</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>IP地址无效</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>输入不合法</translation>
    </message>
    <message>
        <source>Modifying device&apos;s IP</source>
        <translation>正在修改设备IP</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>总数</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>完成</translation>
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
        <translation>修改IP地址</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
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
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Modify IP-</source>
        <translation>修改IP-</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP地址不能为空</translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation>子网掩码不能为空</translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation>网关不能为空</translation>
    </message>
    <message>
        <source>The DNS1 can not be empty</source>
        <translation>DNS1不能为空</translation>
    </message>
    <message>
        <source>The DNS2 can not be empty</source>
        <translation>DNS2不能为空</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP地址与网关相同</translation>
    </message>
    <message>
        <source>The input IP address has been assigned to the device</source>
        <translation>输入的IP地址已分配给设备</translation>
    </message>
    <message>
        <source>IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>IP与子网掩码不一致，现使用原设置！</translation>
    </message>
    <message>
        <source>IP address is invalid</source>
        <translation>IP地址无效</translation>
    </message>
    <message>
        <source>The device did not take the new settings</source>
        <translation>设备未接受新设置</translation>
    </message>
</context>
<context>
    <name>MouseMonitor</name>
    <message>
        <source>Currently no operation, in order to save device power or 4G data,
will stop playing after %1 seconds</source>
        <translation>当前无操作，为节省设备电量或4G流量，
将在 %1 秒后停止播放</translation>
    </message>
    <message>
        <source>No operation.To save device power or 4G traffic,
 stop playing</source>
        <translation>无操作。为节省设备电量或4G流量，
 停止播放</translation>
    </message>
</context>
<context>
    <name>NW_ADSL_Widget</name>
    <message>
        <source>ADSL Setup</source>
        <translation>ADSL设置</translation>
    </message>
    <message>
        <source>User account</source>
        <translation>用户账号</translation>
    </message>
    <message>
        <source>Start-up ADSL</source>
        <translation>启用ADSL</translation>
    </message>
    <message>
        <source>User password</source>
        <translation>用户密码</translation>
    </message>
    <message>
        <source>Confirm the password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Two cipher inconsistencies</source>
        <translation>两次输入的密码不一致</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>NW_DDNS_Widget</name>
    <message>
        <source>DDNS Setup</source>
        <translation>DDNS设置</translation>
    </message>
    <message>
        <source>Start-up DDNS</source>
        <translation>启用DDNS</translation>
    </message>
    <message>
        <source>DDNS</source>
        <translation>DDNS</translation>
    </message>
    <message>
        <source>DDNS server</source>
        <translation>DDNS服务器</translation>
    </message>
    <message>
        <source>DDNS domain name</source>
        <translation>DDNS域名</translation>
    </message>
    <message>
        <source>Update time</source>
        <translation>更新间隔</translation>
    </message>
    <message>
        <source>User account</source>
        <translation>用户账号</translation>
    </message>
    <message>
        <source>User password</source>
        <translation>用户密码</translation>
    </message>
    <message>
        <source>Confirm password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>NW_Ethernet_Widget</name>
    <message>
        <source>MAC Address</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>ALL NET Connect</source>
        <translation>全网通</translation>
    </message>
    <message>
        <source>DHCP Function</source>
        <translation>DHCP功能</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation>子网掩码</translation>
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
        <translation>保存</translation>
    </message>
    <message>
        <source>Ethernet Setup</source>
        <translation>以太网设置</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Illegal mac address</source>
        <translation>MAC地址不合法</translation>
    </message>
    <message>
        <source>Illegal IP address</source>
        <translation>IP地址不合法</translation>
    </message>
    <message>
        <source>Illegal subnet mask</source>
        <translation>子网掩码不合法</translation>
    </message>
    <message>
        <source>Illegal gateway address</source>
        <translation>网关地址不合法</translation>
    </message>
    <message>
        <source>IP, Gateway and Subnet mask is inconsistent</source>
        <translation>IP、网关与子网掩码不一致</translation>
    </message>
    <message>
        <source>Illegal dns1</source>
        <translation>DNS1不合法</translation>
    </message>
    <message>
        <source>Illegal dns2</source>
        <translation>DNS2不合法</translation>
    </message>
    <message>
        <source>MTU can only be between 576 and 1500</source>
        <translation>MTU只能在576到1500之间</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
</context>
<context>
    <name>NW_GB28181_Widget</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>main stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>sub stream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>GB28181 Setup</source>
        <translation>GB28181设置</translation>
    </message>
    <message>
        <source>Local Port</source>
        <translation>本地端口</translation>
    </message>
    <message>
        <source>Server ID</source>
        <translation>服务器ID</translation>
    </message>
    <message>
        <source>Server Domain</source>
        <translation>服务器域</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>服务器IP</translation>
    </message>
    <message>
        <source>Server Port</source>
        <translation>服务器端口</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Password Again</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Registration Period</source>
        <translation>注册有效期</translation>
    </message>
    <message>
        <source>Heartbeat Cycle</source>
        <translation>心跳周期</translation>
    </message>
    <message>
        <source>Max Heartbeat Times</source>
        <translation>最大心跳超时次数</translation>
    </message>
    <message>
        <source>Code Stream Index</source>
        <translation>码流索引</translation>
    </message>
    <message>
        <source>Alarm ID</source>
        <translation>报警ID</translation>
    </message>
    <message>
        <source>28181Enable</source>
        <translation>启用28181</translation>
    </message>
    <message>
        <source>Please enter a valid:Local SIP port</source>
        <translation>请输入有效的：本地SIP端口</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server ID</source>
        <translation>请输入有效的：SIP服务器ID</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server Domain</source>
        <translation>请输入有效的：SIP服务器域</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server IP Address</source>
        <translation>请输入有效的：SIP服务器IP地址</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server port</source>
        <translation>请输入有效的：SIP服务器端口</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth ID</source>
        <translation>请输入有效的：SIP用户认证ID</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth Password</source>
        <translation>请输入有效的：SIP用户认证密码</translation>
    </message>
    <message>
        <source>Please enter a valid:Two passwords are different</source>
        <translation>请输入有效的：两次输入的密码不一致</translation>
    </message>
    <message>
        <source>Please enter a valid:Regist Expires Date</source>
        <translation>请输入有效的：注册有效期</translation>
    </message>
    <message>
        <source>Please enter a valid:Heart beating cycle</source>
        <translation>请输入有效的：心跳周期</translation>
    </message>
    <message>
        <source>Please enter a valid:Max heartbeat timeout times</source>
        <translation>请输入有效的：最大心跳超时次数</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
</context>
<context>
    <name>NW_Meida_Widget</name>
    <message>
        <source>Authentication</source>
        <translation>认证</translation>
    </message>
    <message>
        <source>Media Access Port(554,1000-65535)</source>
        <translation>媒体访问端口(554,1000-65535)</translation>
    </message>
    <message>
        <source>Media Access Protocol</source>
        <translation>媒体访问协议</translation>
    </message>
    <message>
        <source>PTZ Control Port(801,1000-65535)</source>
        <translation>云台控制端口(801,1000-65535)</translation>
    </message>
    <message>
        <source>Web Access Port(80,1000-65535)</source>
        <translation>Web访问端口(80,1000-65535)</translation>
    </message>
    <message>
        <source>RTP pack size</source>
        <translation>RTP包大小</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>MediaStream Setup</source>
        <translation>媒体流设置</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>NW_NetWorkStatus_Widget</name>
    <message>
        <source>MAC Address</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>IP Type</source>
        <translation>IP类型</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation>子网掩码</translation>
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
        <translation>启用</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Login Status</source>
        <translation>登录状态</translation>
    </message>
    <message>
        <source>Device Cloud ID</source>
        <translation>设备云ID</translation>
    </message>
    <message>
        <source>Wired Net</source>
        <translation>有线网络</translation>
    </message>
    <message>
        <source>Cloud Login Status</source>
        <translation>云登录状态</translation>
    </message>
    <message>
        <source>Wireless Net</source>
        <translation>无线网络</translation>
    </message>
    <message>
        <source>ESSID</source>
        <translation>ESSID</translation>
    </message>
    <message>
        <source>Connection Mode</source>
        <translation>连接模式</translation>
    </message>
    <message>
        <source>Bit Rate</source>
        <translation>速率</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>Access Point</source>
        <translation>接入点</translation>
    </message>
    <message>
        <source>Encryption Type</source>
        <translation>加密类型</translation>
    </message>
    <message>
        <source>Connection Quality</source>
        <translation>连接质量</translation>
    </message>
    <message>
        <source>Signal Intensity</source>
        <translation>信号强度</translation>
    </message>
    <message>
        <source>Signal Noise</source>
        <translation>信号噪声</translation>
    </message>
    <message>
        <source>Static IP</source>
        <translation>静态IP</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Cloud ID has been copied to clipboard.</source>
        <translation>云ID已复制到剪贴板。</translation>
    </message>
</context>
<context>
    <name>NW_PPTP_Widget</name>
    <message>
        <source>PPTP Setup</source>
        <translation>PPTP设置</translation>
    </message>
    <message>
        <source>Login Server</source>
        <translation>登录服务器</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>服务器IP</translation>
    </message>
    <message>
        <source>Server Account</source>
        <translation>服务器账号</translation>
    </message>
    <message>
        <source>Server Password</source>
        <translation>服务器密码</translation>
    </message>
    <message>
        <source>Maximum Transmission Unit</source>
        <translation>最大传输单元</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>NW_PlatformJoin_Widget</name>
    <message>
        <source>Platform Setup</source>
        <translation>平台接入设置</translation>
    </message>
    <message>
        <source>Login Server</source>
        <translation>登录服务器</translation>
    </message>
    <message>
        <source>Server IP</source>
        <translation>服务器IP</translation>
    </message>
    <message>
        <source>Server Access Port(1-65535)</source>
        <translation>服务器接入端口(1-65535)</translation>
    </message>
    <message>
        <source>Server Account</source>
        <translation>服务器账号</translation>
    </message>
    <message>
        <source>Server Password</source>
        <translation>服务器密码</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>NW_Ptz_Widget</name>
    <message>
        <source>The length is 8-16 characters,
Must contain numbers, letters
(can not use special symbols)</source>
        <translation>长度为8-16个字符，
必须包含数字和字母
（不能使用特殊符号）</translation>
    </message>
    <message>
        <source>The device does not support cloud platform Settings</source>
        <translation>该设备不支持云平台设置</translation>
    </message>
    <message>
        <source>Login Cloudhost</source>
        <translation>登录云主机</translation>
    </message>
    <message>
        <source>Syn. Time</source>
        <translation>同步时间</translation>
    </message>
    <message>
        <source>Cloudhost Config</source>
        <translation>云主机配置</translation>
    </message>
    <message>
        <source>CloudPassword Config</source>
        <translation>云密码配置</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Password Confim</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>The length is 8-16 characters</source>
        <translation>长度为8-16个字符</translation>
    </message>
    <message>
        <source>Must contain numbers, letters 
(can not use special symbols)</source>
        <translation>必须包含数字和字母
（不能使用特殊符号）</translation>
    </message>
    <message>
        <source>The secret of the 
two inputs is inconsistent</source>
        <translation>两次输入的
密码不一致</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
</context>
<context>
    <name>NW_WiFi_Widget</name>
    <message>
        <source>Start-up wifi</source>
        <translation>启用WiFi</translation>
    </message>
    <message>
        <source>Working mode</source>
        <translation>工作模式</translation>
    </message>
    <message>
        <source>ESSID</source>
        <translation>ESSID</translation>
    </message>
    <message>
        <source>Mac Mode</source>
        <translation>MAC模式</translation>
    </message>
    <message>
        <source>Channel region</source>
        <translation>信道区域</translation>
    </message>
    <message>
        <source>Communication rate</source>
        <translation>通信速率</translation>
    </message>
    <message>
        <source>Encryption method</source>
        <translation>加密方式</translation>
    </message>
    <message>
        <source>Key type</source>
        <translation>密钥类型</translation>
    </message>
    <message>
        <source>Authentication mode</source>
        <translation>认证模式</translation>
    </message>
    <message>
        <source>Secret key</source>
        <translation>密钥</translation>
    </message>
    <message>
        <source>Key index</source>
        <translation>密钥索引</translation>
    </message>
    <message>
        <source>DHCP Function</source>
        <translation>DHCP功能</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Net Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>Start-up ping monitor dogs</source>
        <translation>启用Ping看门狗</translation>
    </message>
    <message>
        <source>The IP address of Ping</source>
        <translation>Ping的IP地址</translation>
    </message>
    <message>
        <source>Ping time interval</source>
        <translation>Ping时间间隔</translation>
    </message>
    <message>
        <source>Maximum timeout times</source>
        <translation>最大超时次数</translation>
    </message>
    <message>
        <source>Click the search available WiFi access point, double click the list for automatic filling</source>
        <translation>点击搜索可用的WiFi接入点，双击列表可自动填写</translation>
    </message>
    <message>
        <source>The device found more access points than the list shows: the first %1 are listed.</source>
        <translation>设备找到的接入点多于列表显示的数量：仅列出前 %1 个。</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>WiFi Setup</source>
        <translation>WiFi设置</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>The password can not be empty</source>
        <translation>密码不能为空</translation>
    </message>
    <message>
        <source>The WEP password can only be 5, 13, 16 ASCII characters, or 10, 26, 32 sixteen characters.</source>
        <translation>WEP密码只能为5、13、16个ASCII字符，或10、26、32个十六进制字符。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration success</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Signal quality</source>
        <translation>信号质量</translation>
    </message>
    <message>
        <source>Encryption type</source>
        <translation>加密类型</translation>
    </message>
    <message>
        <source>Signal intensity</source>
        <translation>信号强度</translation>
    </message>
</context>
<context>
    <name>NetworkReply</name>
    <message>
        <source>File creation failure:%1</source>
        <translation>文件创建失败：%1</translation>
    </message>
    <message>
        <source>File write failure:%1</source>
        <translation>文件写入失败：%1</translation>
    </message>
</context>
<context>
    <name>OpenglRender</name>
    <message>
        <source>Play failed, the current network is not strong</source>
        <translation>播放失败，当前网络信号不佳</translation>
    </message>
</context>
<context>
    <name>OpenglRender2</name>
    <message>
        <source>Replay failed, unknown reasons</source>
        <translation>回放失败，原因未知</translation>
    </message>
</context>
<context>
    <name>PTZCruiseEditWidget</name>
    <message>
        <source>Preset point %1 has no number a cruise route can visit.</source>
        <translation>预置点 %1 没有巡航路线可使用的编号。</translation>
    </message>
    <message>
        <source>AddOrbitDlg</source>
        <translation>AddOrbitDlg</translation>
    </message>
    <message>
        <source>Edit Cruise</source>
        <translation>编辑巡航</translation>
    </message>
    <message>
        <source>Cruise Preset</source>
        <translation>巡航预置点</translation>
    </message>
    <message>
        <source>AddPreset</source>
        <translation>添加预置点</translation>
    </message>
    <message>
        <source>StayTime</source>
        <translation>停留时间</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Cruise route</source>
        <translation>巡航路线</translation>
    </message>
    <message>
        <source>Tracking cruise</source>
        <translation>跟踪巡航</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>Stay Time(s)</source>
        <translation>停留时间(秒)</translation>
    </message>
    <message>
        <source>Stay Time</source>
        <translation>停留时间</translation>
    </message>
    <message>
        <source>No patrol route to choose from</source>
        <translation>没有可选择的巡航路线</translation>
    </message>
    <message>
        <source>No preset points are available</source>
        <translation>没有可用的预置点</translation>
    </message>
    <message>
        <source>Please enter a correct stay time</source>
        <translation>请输入正确的停留时间</translation>
    </message>
    <message>
        <source>Added preset points to the upper limit</source>
        <translation>添加的预置点已达上限</translation>
    </message>
    <message>
        <source>Please select a preset point</source>
        <translation>请选择预置点</translation>
    </message>
    <message>
        <source>The camera did not add preset %1 to the route.</source>
        <translation>摄像机未将预置点%1加入巡航路线。</translation>
    </message>
    <message>
        <source>The camera did not remove preset %1 from the route.</source>
        <translation>摄像机未从巡航路线中删除预置点%1。</translation>
    </message>
</context>
<context>
    <name>PTZCruiseWidget</name>
    <message>
        <source>The camera did not start the cruise route.</source>
        <translation>摄像机未启动巡航路线。</translation>
    </message>
    <message>
        <source>The camera did not stop the cruise route.</source>
        <translation>摄像机未停止巡航路线。</translation>
    </message>
    <message>
        <source>PTZCruiseWidget</source>
        <translation>PTZCruiseWidget</translation>
    </message>
    <message>
        <source>Call cruise route</source>
        <translation>调用巡航路线</translation>
    </message>
    <message>
        <source>Stop cruise route</source>
        <translation>停止巡航路线</translation>
    </message>
    <message>
        <source>Edit cruise route</source>
        <translation>编辑巡航路线</translation>
    </message>
    <message>
        <source>Cruise route</source>
        <translation>巡航路线</translation>
    </message>
    <message>
        <source>Tracking cruise</source>
        <translation>跟踪巡航</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please select a cruise route</source>
        <translation>请选择巡航路线</translation>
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
        <translation>3D定位状态</translation>
    </message>
    <message>
        <source>Track Time</source>
        <translation>跟踪时间</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>close </source>
        <translation>关闭 </translation>
    </message>
    <message>
        <source>open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Successfully saved</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>The camera did not take the locate settings.</source>
        <translation>摄像机未接受定位设置。</translation>
    </message>
    <message>
        <source>The camera&apos;s locate settings are not known yet.</source>
        <translation>尚未获得摄像机的定位设置。</translation>
    </message>
</context>
<context>
    <name>PTZOrbitEditWidget</name>
    <message>
        <source>The camera did not turn humanoid tracking on for the track.</source>
        <translation>摄像机未为该轨迹开启人形跟踪。</translation>
    </message>
    <message>
        <source>The camera did not turn humanoid tracking off for the track.</source>
        <translation>摄像机未为该轨迹关闭人形跟踪。</translation>
    </message>
    <message>
        <source>Edit Orbit</source>
        <translation>编辑轨迹</translation>
    </message>
    <message>
        <source>Humanoid tracking</source>
        <translation>人形跟踪</translation>
    </message>
    <message>
        <source>Start record</source>
        <translation>开始录制</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Orbit route</source>
        <translation>轨迹路线</translation>
    </message>
    <message>
        <source>No optional track lines</source>
        <translation>没有可选的轨迹线路</translation>
    </message>
    <message>
        <source>Stop record</source>
        <translation>停止录制</translation>
    </message>
    <message>
        <source>Please finish recording track first</source>
        <translation>请先完成轨迹录制</translation>
    </message>
    <message>
        <source>The camera did not start recording the track.</source>
        <translation>摄像机未开始录制轨迹。</translation>
    </message>
    <message>
        <source>The camera did not stop recording the track.</source>
        <translation>摄像机未停止录制轨迹。</translation>
    </message>
</context>
<context>
    <name>PTZOrbitWidget</name>
    <message>
        <source>The camera did not start the orbit route.</source>
        <translation>摄像机未启动轨迹路线。</translation>
    </message>
    <message>
        <source>The camera did not stop the orbit route.</source>
        <translation>摄像机未停止轨迹路线。</translation>
    </message>
    <message>
        <source>PTZOrbitWidget</source>
        <translation>PTZOrbitWidget</translation>
    </message>
    <message>
        <source>Call orbit route</source>
        <translation>调用轨迹路线</translation>
    </message>
    <message>
        <source>Stop orbit route</source>
        <translation>停止轨迹路线</translation>
    </message>
    <message>
        <source>Edit orbit route</source>
        <translation>编辑轨迹路线</translation>
    </message>
    <message>
        <source>Orbit route</source>
        <translation>轨迹路线</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please select a orbit route</source>
        <translation>请选择轨迹路线</translation>
    </message>
</context>
<context>
    <name>PTZPresetWidget</name>
    <message>
        <source>The preset list could not be read. The presets shown may not be current.</source>
        <translation>无法读取预置点列表。显示的预置点可能不是最新的。</translation>
    </message>
    <message>
        <source>The preset list could not be read.</source>
        <translation>无法读取预置点列表。</translation>
    </message>
    <message>
        <source>Call preset point</source>
        <translation>调用预置点</translation>
    </message>
    <message>
        <source>Add a preset point</source>
        <translation>添加预置点</translation>
    </message>
    <message>
        <source>Delete preset points</source>
        <translation>删除预置点</translation>
    </message>
    <message>
        <source>set watch points</source>
        <translation>设置看守位</translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please select a preset point</source>
        <translation>请选择预置点</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The camera did not store preset point %1.</source>
        <translation>摄像机未保存预置点%1。</translation>
    </message>
    <message>
        <source>The camera did not delete preset point %1.</source>
        <translation>摄像机未删除预置点%1。</translation>
    </message>
    <message>
        <source>Preset point %1 is used by %2. Delete it all the same?</source>
        <translation>预置点%1被%2使用。仍要删除吗？</translation>
    </message>
    <message>
        <source>Cruise route</source>
        <translation>巡航路线</translation>
    </message>
    <message>
        <source>Tracking cruise</source>
        <translation>跟踪巡航</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>PTZ_ADV_Widget</name>
    <message>
        <source>Scan Begin</source>
        <translation>扫描开始</translation>
    </message>
    <message>
        <source>Scan End</source>
        <translation>扫描结束</translation>
    </message>
    <message>
        <source>Scan On</source>
        <translation>扫描开</translation>
    </message>
    <message>
        <source>Scan Off</source>
        <translation>扫描关</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>轨迹</translation>
    </message>
    <message>
        <source>Black/White</source>
        <translation>黑白</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>彩色</translation>
    </message>
    <message>
        <source>B/W color auto</source>
        <translation>黑白彩色自动</translation>
    </message>
    <message>
        <source>Mirror Off</source>
        <translation>镜像关</translation>
    </message>
    <message>
        <source>Mirror On</source>
        <translation>镜像开</translation>
    </message>
    <message>
        <source>Freeze Off</source>
        <translation>冻结关</translation>
    </message>
    <message>
        <source>Freeze On</source>
        <translation>冻结开</translation>
    </message>
    <message>
        <source>Steps Off</source>
        <translation>步进关</translation>
    </message>
    <message>
        <source>Steps On</source>
        <translation>步进开</translation>
    </message>
    <message>
        <source>Screen Off</source>
        <translation>屏幕关</translation>
    </message>
    <message>
        <source>Screen On</source>
        <translation>屏幕开</translation>
    </message>
    <message>
        <source>Lumen Off</source>
        <translation>低照度关</translation>
    </message>
    <message>
        <source>Lumen On</source>
        <translation>低照度开</translation>
    </message>
    <message>
        <source>Illumination Off</source>
        <translation>照明关</translation>
    </message>
    <message>
        <source>Illumination On</source>
        <translation>照明开</translation>
    </message>
    <message>
        <source>White Balance Manual</source>
        <translation>白平衡手动</translation>
    </message>
    <message>
        <source>White Balance Auto</source>
        <translation>白平衡自动</translation>
    </message>
    <message>
        <source>Camer Reset</source>
        <translation>摄像机复位</translation>
    </message>
    <message>
        <source>Auto Focus Auto</source>
        <translation>自动聚焦</translation>
    </message>
    <message>
        <source>Auto Focus Manual</source>
        <translation>手动聚焦</translation>
    </message>
    <message>
        <source>Iris Auto</source>
        <translation>光圈自动</translation>
    </message>
    <message>
        <source>Iris Manual</source>
        <translation>光圈手动</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message>
        <source>Track On</source>
        <translation>轨迹开</translation>
    </message>
    <message>
        <source>Track Off</source>
        <translation>轨迹关</translation>
    </message>
    <message>
        <source>Path On</source>
        <translation>路径开</translation>
    </message>
    <message>
        <source>Path Off</source>
        <translation>路径关</translation>
    </message>
    <message>
        <source>WDR off</source>
        <translation>宽动态关</translation>
    </message>
    <message>
        <source>WDR on</source>
        <translation>宽动态开</translation>
    </message>
    <message>
        <source>PTZ Advanced</source>
        <translation>云台高级设置</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Preset Number(1-255)</source>
        <translation>预置点编号(1-255)</translation>
    </message>
    <message>
        <source>Set/Call Preset</source>
        <translation>设置/调用预置点</translation>
    </message>
    <message>
        <source>Set Preset</source>
        <translation>设置预置点</translation>
    </message>
    <message>
        <source>Call Preset</source>
        <translation>调用预置点</translation>
    </message>
</context>
<context>
    <name>PTZ_CFG_Widget</name>
    <message>
        <source>PTZ Basic</source>
        <translation>云台基本设置</translation>
    </message>
    <message>
        <source>PTZ Protocol</source>
        <translation>云台协议</translation>
    </message>
    <message>
        <source>Address Port(1-255)</source>
        <translation>地址码(1-255)</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>波特率</translation>
    </message>
    <message>
        <source>Databits</source>
        <translation>数据位</translation>
    </message>
    <message>
        <source>Stopbits</source>
        <translation>停止位</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>Data Control</source>
        <translation>流控</translation>
    </message>
    <message>
        <source>Boot action</source>
        <translation>开机动作</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>PasswordModifyDlg</name>
    <message>
        <source>User Name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Old Password:</source>
        <translation>旧密码：</translation>
    </message>
    <message>
        <source>New Password:</source>
        <translation>新密码：</translation>
    </message>
    <message>
        <source>Confirm New Password:</source>
        <translation>确认新密码：</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>old password input error</source>
        <translation>旧密码输入错误</translation>
    </message>
    <message>
        <source>new password can&apos;t is empty</source>
        <translation>新密码不能为空</translation>
    </message>
    <message>
        <source>The new password is the same as the old one</source>
        <translation>新密码与旧密码相同</translation>
    </message>
    <message>
        <source>twice new password is different</source>
        <translation>两次输入的新密码不一致</translation>
    </message>
    <message>
        <source>modify password failed</source>
        <translation>修改密码失败</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>modify password succeed</source>
        <translation>修改密码成功</translation>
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
        <translation>轮巡方案配置</translation>
    </message>
    <message>
        <source>Patrol Scheme</source>
        <translation>轮巡方案</translation>
    </message>
    <message>
        <source>Details of the Scheme</source>
        <translation>方案详情</translation>
    </message>
    <message>
        <source>Scheme Name:</source>
        <translation>方案名称：</translation>
    </message>
    <message>
        <source>Split Screen:</source>
        <translation>分屏：</translation>
    </message>
    <message>
        <source>Use the actual split screen number when patrol starts</source>
        <translation>轮巡开始时使用实际分屏数</translation>
    </message>
    <message>
        <source>Follow Current Split:</source>
        <translation>跟随当前分屏：</translation>
    </message>
    <message>
        <source>Patrol Devices:</source>
        <translation>轮巡设备：</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Patrol Interval Time:</source>
        <translation>轮巡间隔时间：</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Save Scheme</source>
        <translation>保存方案</translation>
    </message>
    <message>
        <source>Scheme Name</source>
        <translation>方案名称</translation>
    </message>
    <message>
        <source>Enabled Status</source>
        <translation>启用状态</translation>
    </message>
    <message>
        <source>Patrol Devices:The system preset plan will patrol all devices in rotation</source>
        <translation>轮巡设备：系统预置方案将轮流巡视所有设备</translation>
    </message>
    <message>
        <source>Please check the scheme you want to delete first</source>
        <translation>请先勾选要删除的方案</translation>
    </message>
    <message>
        <source>Patrol devices saved successfully</source>
        <translation>轮巡设备保存成功</translation>
    </message>
    <message>
        <source>Please select the device you want to delete first</source>
        <translation>请先选择要删除的设备</translation>
    </message>
    <message>
        <source>Please enter the name of the scheme!</source>
        <translation>请输入方案名称！</translation>
    </message>
    <message>
        <source>The scheme name already exists, please check!</source>
        <translation>方案名称已存在，请检查！</translation>
    </message>
    <message>
        <source>Please enter the patrol interval time (More than 10 seconds)</source>
        <translation>请输入轮巡间隔时间（大于10秒）</translation>
    </message>
    <message>
        <source>Please enter a patrol interval time of at most 3600 seconds</source>
        <translation>轮巡间隔时间最多为3600秒</translation>
    </message>
    <message>
        <source>Saved successfully</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The scheme could not be saved; it stays as it was.</source>
        <translation>方案无法保存，保持原样。</translation>
    </message>
    <message>
        <source>The new scheme could not be saved.</source>
        <translation>新方案无法保存。</translation>
    </message>
    <message>
        <source>The scheme could not be deleted; it stays in the list.</source>
        <translation>方案无法删除，仍保留在列表中。</translation>
    </message>
    <message>
        <source>The scheme could not be enabled; the enabled scheme stays as it was.</source>
        <translation>方案无法启用，已启用的方案保持不变。</translation>
    </message>
    <message>
        <source>The patrol devices could not be saved; the list stays as it was.</source>
        <translation>巡航设备无法保存，列表保持原样。</translation>
    </message>
</context>
<context>
    <name>PatrolSchemeManager</name>
    <message>
        <source>The stored patrol schemes were damaged: the damaged entries were left out, and the default scheme (all devices) is used where the enabled scheme was not known.</source>
        <translation>保存的巡逻方案已损坏：已忽略损坏的条目，启用的方案无法识别时使用默认方案（全部设备）。</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>scheme-%1</source>
        <translation>方案-%1</translation>
    </message>
</context>
<context>
    <name>PlaybackRemindWidget</name>
    <message>
        <source>Purchase</source>
        <translation>购买</translation>
    </message>
</context>
<context>
    <name>PromptWaiting_Dlg</name>
    <message>
        <source>Waiting window</source>
        <translation>等待窗口</translation>
    </message>
    <message>
        <source>Uploading data, please wait...</source>
        <translation>正在上传数据，请稍候...</translation>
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
        <translation>微信扫码 - 购买套餐</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>device SN:%1</source>
        <translation>设备SN：%1</translation>
    </message>
    <message>
        <source>device name:%1</source>
        <translation>设备名称：%1</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>QAddUserDlg</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Usable</source>
        <translation>可用</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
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
        <translation>提示</translation>
    </message>
    <message>
        <source>The password length is 8-16 digits, and contains at least two of uppercase, lowercase, and numbers. It cannot be k9081726 or K9081726, which is similar to consecutive numbers.</source>
        <translation>密码长度为8-16位，至少包含大写字母、小写字母和数字中的两种，且不能为k9081726或K9081726这类近似连续数字的密码。</translation>
    </message>
    <message>
        <source>Failed to create a new user, has been to the maximum number of users!</source>
        <translation>创建新用户失败，已达到最大用户数！</translation>
    </message>
    <message>
        <source>The username cannot be empty</source>
        <translation>用户名不能为空</translation>
    </message>
    <message>
        <source>Failed to create a new user, the user has been in existence!</source>
        <translation>创建新用户失败，该用户已存在！</translation>
    </message>
    <message>
        <source>The Password cannot be empty</source>
        <translation>密码不能为空</translation>
    </message>
    <message>
        <source>Two input password is not the same!</source>
        <translation>两次输入的密码不一致！</translation>
    </message>
    <message>
        <source>Current password is as default</source>
        <translation>当前密码为默认密码</translation>
    </message>
    <message>
        <source>The username is too long</source>
        <translation>用户名过长</translation>
    </message>
    <message>
        <source>Please enter a legitimate Email address, </source>
        <translation>请输入合法的邮箱地址，</translation>
    </message>
    <message>
        <source>The Email address is too long</source>
        <translation>邮箱地址过长</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>请先登录设备！</translation>
    </message>
    <message>
        <source>Add User Fail</source>
        <translation>添加用户失败</translation>
    </message>
    <message>
        <source>Edit User Fail</source>
        <translation>编辑用户失败</translation>
    </message>
</context>
<context>
    <name>QAuthorityUserDlg</name>
    <message>
        <source>System Config</source>
        <translation>系统配置</translation>
    </message>
    <message>
        <source>Record Contrl</source>
        <translation>录像控制</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>回放</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>PTZ Control</source>
        <translation>云台控制</translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation>文件管理</translation>
    </message>
    <message>
        <source>Record Back</source>
        <translation>录像备份</translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation>关机</translation>
    </message>
    <message>
        <source>Email Notify</source>
        <translation>邮件通知</translation>
    </message>
    <message>
        <source>Voice Talk</source>
        <translation>语音对讲</translation>
    </message>
    <message>
        <source>RS422 Out</source>
        <translation>RS422输出</translation>
    </message>
    <message>
        <source>Alarm Output</source>
        <translation>报警输出</translation>
    </message>
    <message>
        <source>PTZContrl</source>
        <translation>云台控制</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Local Authority</source>
        <translation>本地权限</translation>
    </message>
    <message>
        <source>Remote Authority</source>
        <translation>远程权限</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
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
        <translation>提示</translation>
    </message>
    <message>
        <source>Please Load Device First!</source>
        <translation>请先登录设备！</translation>
    </message>
    <message>
        <source>Authority change failure!</source>
        <translation>权限修改失败！</translation>
    </message>
</context>
<context>
    <name>QCtmIPAddressEdit</name>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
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
        <translation>密码</translation>
    </message>
    <message>
        <source>PasswordComfirm</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>TextTip</source>
        <translation>提示文本</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>The length is 8-16 characters</source>
        <translation>长度为8-16个字符</translation>
    </message>
    <message>
        <source>Must contain numbers, letters(can not use special symbols)</source>
        <translation>必须包含数字和字母（不能使用特殊符号）</translation>
    </message>
    <message>
        <source>The secret of the two inputs is inconsistent</source>
        <translation>两次输入的密码不一致</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>请先登录设备！</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>配置成功</translation>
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
        <translation>文本</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The folder %1 could not be shown: it is no longer there.</source>
        <translation>无法打开文件夹 %1：它已不存在。</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: no file manager is set up on this system to open folders.</source>
        <translation>无法打开文件夹 %1：本系统没有设置用于打开文件夹的文件管理器。</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: the file manager failed (xdg-open ended with status %2).</source>
        <translation>无法打开文件夹 %1：文件管理器出错（xdg-open 结束状态 %2）。</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: the program to open folders (%2) did not start.</source>
        <translation>无法打开文件夹 %1：用于打开文件夹的程序（%2）未能启动。</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: this system has no program to open folders (xdg-open, of the xdg-utils package, and a file manager).</source>
        <translation>无法打开文件夹 %1：本系统没有打开文件夹的程序（xdg-utils 软件包中的 xdg-open 以及一个文件管理器）。</translation>
    </message>
    <message>
        <source>The folder %1 could not be shown: %2.</source>
        <translation>无法打开文件夹 %1：%2。</translation>
    </message>
    <message>
        <source>the database is locked by another program</source>
        <translation>数据库被其他程序锁定</translation>
    </message>
    <message>
        <source>the database file could not be read</source>
        <translation>无法读取数据库文件</translation>
    </message>
    <message>
        <source>the database is damaged</source>
        <translation>数据库已损坏</translation>
    </message>
    <message>
        <source>the database&apos;s key file could not be used</source>
        <translation>无法使用数据库的密钥文件</translation>
    </message>
    <message>
        <source>the database was written by a newer version of the program</source>
        <translation>数据库由更新版本的程序写入</translation>
    </message>
    <message>
        <source>the database is not open</source>
        <translation>数据库未打开</translation>
    </message>
    <message>
        <source>database error %1</source>
        <translation>数据库错误 %1</translation>
    </message>
    <message>
        <source>The accounts could not be read (%1), so the password was not checked. Please try again</source>
        <translation>无法读取账户（%1），密码未经校验。请重试</translation>
    </message>
    <message>
        <source>the database file cannot be written</source>
        <translation>数据库文件无法写入</translation>
    </message>
    <message>
        <source>The built-in account could not be stored (%1), so it cannot log in yet. Please check the database and start the program again</source>
        <translation>无法保存内置账户（%1），暂时无法用它登录。请检查数据库后重新启动程序</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>The device has been restored from the factory. Please rebind it using the mobile client</source>
        <translation>设备已恢复出厂设置，请使用手机客户端重新绑定</translation>
    </message>
    <message>
        <source>The camera has entered a low power state at %1, and cannot be operated temporarily. Please wait for charging</source>
        <translation>摄像机已于 %1 进入低功耗状态，暂时无法操作，请等待充电</translation>
    </message>
    <message>
        <source>Device busy, unable login</source>
        <translation>设备忙，无法登录</translation>
    </message>
    <message>
        <source>Device Offline</source>
        <translation>设备离线</translation>
    </message>
    <message>
        <source>User or password error</source>
        <translation>用户名或密码错误</translation>
    </message>
    <message>
        <source>Preview failed, unknown reasons</source>
        <translation>预览失败，原因未知</translation>
    </message>
    <message>
        <source>Response timeout</source>
        <translation>响应超时</translation>
    </message>
    <message>
        <source>Unknown error please play again</source>
        <translation>未知错误，请重新播放</translation>
    </message>
    <message>
        <source>The UPNP device authentication fails</source>
        <translation>UPNP设备认证失败</translation>
    </message>
    <message>
        <source>The UPNP device fails to be connected</source>
        <translation>UPNP设备连接失败</translation>
    </message>
    <message>
        <source>The P2P device authentication fails</source>
        <translation>P2P设备认证失败</translation>
    </message>
    <message>
        <source>Failed to log in to the P2P server</source>
        <translation>登录P2P服务器失败</translation>
    </message>
    <message>
        <source>XML data error</source>
        <translation>XML数据错误</translation>
    </message>
    <message>
        <source>Device locked</source>
        <translation>设备已锁定</translation>
    </message>
    <message>
        <source>This device was not found</source>
        <translation>未找到该设备</translation>
    </message>
    <message>
        <source>Network exception</source>
        <translation>网络异常</translation>
    </message>
    <message>
        <source>The current number of previews is full</source>
        <translation>当前预览路数已满</translation>
    </message>
    <message>
        <source>Other errors[%1]</source>
        <translation>其他错误[%1]</translation>
    </message>
    <message>
        <source>Not activated for computer data plan</source>
        <translation>未开通电脑端流量套餐</translation>
    </message>
    <message>
        <source>The current package does not support kalmora client usage</source>
        <translation>当前套餐不支持Kalmora客户端使用</translation>
    </message>
    <message>
        <source>The traffic package is not activated. Activate the traffic package first</source>
        <translation>流量套餐未激活，请先激活流量套餐</translation>
    </message>
    <message>
        <source>The device is not activated. Contact the administrator to activate the device</source>
        <translation>设备未激活，请联系管理员激活设备</translation>
    </message>
    <message>
        <source>Insufficient remaining data of package (less than 300M)</source>
        <translation>套餐剩余流量不足（少于300M）</translation>
    </message>
    <message>
        <source>Less than 7 days left in package (less than 7 days)</source>
        <translation>套餐剩余不足7天（少于7天）</translation>
    </message>
    <message>
        <source>No in use data plan, please recharge before use</source>
        <translation>没有正在使用的流量套餐，请充值后使用</translation>
    </message>
    <message>
        <source>The camera battery is low and driving is disabled. Please charge it and try again</source>
        <translation>摄像机电量低，已禁用驱离功能，请充电后重试</translation>
    </message>
    <message>
        <source>Device restriction driving function</source>
        <translation>设备限制驱离功能</translation>
    </message>
    <message>
        <source>The camera battery is low and ptz is disabled. Please charge it and try again</source>
        <translation>摄像机电量低，已禁用云台功能，请充电后重试</translation>
    </message>
    <message>
        <source>Device restriction ptz function</source>
        <translation>设备限制云台功能</translation>
    </message>
    <message>
        <source>The camera battery is low and intercom is disabled. Please charge it and try again</source>
        <translation>摄像机电量低，已禁用对讲功能，请充电后重试</translation>
    </message>
    <message>
        <source>Device restriction intercom function</source>
        <translation>设备限制对讲功能</translation>
    </message>
    <message>
        <source>failure</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Path is empty</source>
        <translation>路径为空</translation>
    </message>
    <message>
        <source>Path does not exist:</source>
        <translation>路径不存在：</translation>
    </message>
    <message>
        <source>The system cannot find the specified file</source>
        <translation>系统找不到指定的文件</translation>
    </message>
    <message>
        <source>The system cannot find the specified path</source>
        <translation>系统找不到指定的路径</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>拒绝访问</translation>
    </message>
    <message>
        <source>Insufficient storage space, unable to process this command</source>
        <translation>存储空间不足，无法处理此命令</translation>
    </message>
    <message>
        <source>Parameter error</source>
        <translation>参数错误</translation>
    </message>
    <message>
        <source>Unknown error: %1</source>
        <translation>未知错误：%1</translation>
    </message>
    <message>
        <source>The version has stopped maintenance. Please go to &lt;a href=%1&gt;the official website&lt;/a&gt; to download the latest version</source>
        <translation>该版本已停止维护，请前往&lt;a href=%1&gt;官网&lt;/a&gt;下载最新版本</translation>
    </message>
    <message>
        <source>The version has stopped maintenance. Please go to &lt;a href=&quot;https://www.kalmora.test/cient-software.html&quot;&gt;the official website&lt;/a&gt; to download the latest version</source>
        <translation>该版本已停止维护，请前往&lt;a href=&quot;https://www.kalmora.test/cient-software.html&quot;&gt;官网&lt;/a&gt;下载最新版本</translation>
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
        <translation>参数校验异常，请稍后重试</translation>
    </message>
    <message>
        <source>Login has expired,please login again</source>
        <translation>登录已过期，请重新登录</translation>
    </message>
    <message>
        <source>Long time unused, please login again</source>
        <translation>长时间未使用，请重新登录</translation>
    </message>
    <message>
        <source>Your password has been changed. To confirm account security,please login again</source>
        <translation>您的密码已修改，为确保账号安全，请重新登录</translation>
    </message>
    <message>
        <source>Account cancelled, please reapply</source>
        <translation>账号已注销，请重新申请</translation>
    </message>
    <message>
        <source>Service unavailable, please try again later</source>
        <translation>服务不可用，请稍后重试</translation>
    </message>
    <message>
        <source>Access is too frequent, please try again later</source>
        <translation>访问过于频繁，请稍后重试</translation>
    </message>
    <message>
        <source>Wrong request, please try again later</source>
        <translation>请求错误，请稍后重试</translation>
    </message>
    <message>
        <source>Method not allowed, please try again later</source>
        <translation>方法不被允许，请稍后重试</translation>
    </message>
    <message>
        <source>Request cannot be accepted, please try again later</source>
        <translation>请求无法被接受，请稍后重试</translation>
    </message>
    <message>
        <source>Status has changed,please login again</source>
        <translation>状态已变更，请重新登录</translation>
    </message>
    <message>
        <source>Server error,please try again later</source>
        <translation>服务器错误，请稍后重试</translation>
    </message>
    <message>
        <source>No cloud server is set up, please check the server address</source>
        <translation>未设置云服务器，请检查服务器地址</translation>
    </message>
    <message>
        <source>The cloud server could not be reached, please check the network and try again</source>
        <translation>无法连接云服务器，请检查网络后重试</translation>
    </message>
    <message>
        <source>The cloud server did not answer in time, please check the network and try again later</source>
        <translation>云服务器响应超时，请检查网络后稍后重试</translation>
    </message>
    <message>
        <source>The cloud server&apos;s certificate was refused, so no secure connection was made. Please check the server address and the computer&apos;s date and time</source>
        <translation>云服务器的证书未通过校验，无法建立安全连接。请检查服务器地址以及电脑的日期和时间</translation>
    </message>
    <message>
        <source>The cloud server sent an empty answer, please try again later</source>
        <translation>云服务器返回了空的应答，请稍后重试</translation>
    </message>
    <message>
        <source>The cloud server&apos;s answer was too large to be accepted, please try again later</source>
        <translation>云服务器的应答过大，无法接收，请稍后重试</translation>
    </message>
    <message>
        <source>The cloud server gave an unencrypted (http) address for the account&apos;s services, so the sign-in was stopped to keep the account safe. Please check the server settings</source>
        <translation>云服务器为账号服务给出了未加密（http）的地址，为保护账号安全已停止登录。请检查服务器设置</translation>
    </message>
    <message>
        <source>The cloud server gave an invalid address for the account&apos;s services, so the sign-in was stopped. Please check the server settings</source>
        <translation>云服务器为账号服务给出的地址无效，已停止登录。请检查服务器设置</translation>
    </message>
    <message>
        <source>The cloud server&apos;s answer could not be read, please try again later</source>
        <translation>无法解析云服务器的应答，请稍后重试</translation>
    </message>
    <message>
        <source>Account or password error, please try again</source>
        <translation>账号或密码错误，请重试</translation>
    </message>
    <message>
        <source>Account locked, please try again later</source>
        <translation>账号已锁定，请稍后重试</translation>
    </message>
    <message>
        <source>Account frozen, please handle through mobile app</source>
        <translation>账号已冻结，请通过手机APP处理</translation>
    </message>
    <message>
        <source>Too many incorrect account or password attempts, please try again another day</source>
        <translation>账号或密码错误次数过多，请改日再试</translation>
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
        <translation>正在搜索设备，请稍候.....</translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation>设备唤醒失败</translation>
    </message>
    <message>
        <source>Drag up the time period for removal</source>
        <translation>向上拖动时间段以移除</translation>
    </message>
    <message>
        <source>Lock screen</source>
        <translation>锁屏</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>time out</source>
        <translation>超时</translation>
    </message>
</context>
<context>
    <name>QRCodeWidget</name>
    <message>
        <source>Scan code successfully, please confirm login in the app</source>
        <translation>扫码成功，请在APP中确认登录</translation>
    </message>
    <message>
        <source>Logining...</source>
        <translation>登录中...</translation>
    </message>
    <message>
        <source>QR code loading failed</source>
        <translation>二维码加载失败</translation>
    </message>
    <message>
        <source>The QR code has expired</source>
        <translation>二维码已过期</translation>
    </message>
    <message>
        <source>User cancels login</source>
        <translation>用户取消登录</translation>
    </message>
    <message>
        <source>Login failed</source>
        <translation>登录失败</translation>
    </message>
</context>
<context>
    <name>QSynCnfMaintainSetting</name>
    <message>
        <source>Everyday</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Recover system configuration except Network settings and cloud password settings</source>
        <translation>恢复除网络设置和云密码设置以外的系统配置</translation>
    </message>
    <message>
        <source>Completely restore all system configuration to factory settings</source>
        <translation>将全部系统配置完全恢复为出厂设置</translation>
    </message>
    <message>
        <source>QSynCnfMaintainSetting</source>
        <translation>QSynCnfMaintainSetting</translation>
    </message>
    <message>
        <source>System Manage</source>
        <translation>系统管理</translation>
    </message>
    <message>
        <source>Reboot Setup</source>
        <translation>重启设置</translation>
    </message>
    <message>
        <source>HH:MM</source>
        <translation>时:分</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Simple Recovery</source>
        <translation>简单恢复</translation>
    </message>
    <message>
        <source>Full Recovery</source>
        <translation>完全恢复</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>请先登录设备！</translation>
    </message>
    <message>
        <source>Config fail</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Config success</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>Restore the NVR&apos;s system configuration to factory settings? Its network settings and cloud password settings are kept.</source>
        <translation>将NVR的系统配置恢复为出厂设置？网络设置和云密码设置将保留。</translation>
    </message>
    <message>
        <source>Restore all of the NVR&apos;s configuration to factory settings? Its network settings and cloud password are reset too.</source>
        <translation>将NVR的全部配置恢复为出厂设置？网络设置和云密码也将被重置。</translation>
    </message>
    <message>
        <source>Simple recovery failed</source>
        <translation>简单恢复失败</translation>
    </message>
    <message>
        <source>Simple recovery done</source>
        <translation>简单恢复完成</translation>
    </message>
    <message>
        <source>Full recovery failed</source>
        <translation>完全恢复失败</translation>
    </message>
    <message>
        <source>Full recovery sent: the NVR restores its factory settings.</source>
        <translation>已发送完全恢复：NVR正在恢复出厂设置。</translation>
    </message>
</context>
<context>
    <name>QSysCnfChannelSel</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>QSysCnfChannelSel</source>
        <translation>QSysCnfChannelSel</translation>
    </message>
    <message>
        <source>Channel Options</source>
        <translation>通道选项</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
</context>
<context>
    <name>QSysCnfEthernetSetting</name>
    <message>
        <source>Multiple IP Address Setting</source>
        <translation>多IP地址设置</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation>DHCP</translation>
    </message>
    <message>
        <source>ConflictSelf-adaption</source>
        <translation>冲突自适应</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>网关</translation>
    </message>
    <message>
        <source>MAC Address</source>
        <translation>MAC地址</translation>
    </message>
    <message>
        <source>Primary DNS</source>
        <translation>首选DNS</translation>
    </message>
    <message>
        <source>Secondary DNS</source>
        <translation>备用DNS</translation>
    </message>
    <message>
        <source>MTU setting</source>
        <translation>MTU设置</translation>
    </message>
    <message>
        <source>(600~1500)</source>
        <translation>(600~1500)</translation>
    </message>
    <message>
        <source>Device Cloud ID</source>
        <translation>设备云ID</translation>
    </message>
    <message>
        <source>Cloud password settings</source>
        <translation>云密码设置</translation>
    </message>
    <message>
        <source>Cloud State</source>
        <translation>云状态</translation>
    </message>
    <message>
        <source>Default Route</source>
        <translation>默认路由</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Input is not legal</source>
        <translation>输入不合法</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>请先登录设备！</translation>
    </message>
    <message>
        <source>The setting value is out of scope</source>
        <translation>设置值超出范围</translation>
    </message>
    <message>
        <source>The IP address can not be empty</source>
        <translation>IP地址不能为空</translation>
    </message>
    <message>
        <source>The Subnet mask can not be empty</source>
        <translation>子网掩码不能为空</translation>
    </message>
    <message>
        <source>The Gateway can not be empty</source>
        <translation>网关不能为空</translation>
    </message>
    <message>
        <source>The IP address is the same as the gateway</source>
        <translation>IP地址与网关相同</translation>
    </message>
    <message>
        <source>The Primary DNS can not be empty</source>
        <translation>首选DNS不能为空</translation>
    </message>
    <message>
        <source>LAN1  IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>LAN1 IP与子网掩码不一致，现使用原设置！</translation>
    </message>
    <message>
        <source>LAN1 IP address is invalid</source>
        <translation>LAN1 IP地址无效</translation>
    </message>
    <message>
        <source>LAN2 IP and Subnet mask is inconsistent,now use old settings!</source>
        <translation>LAN2 IP与子网掩码不一致，现使用原设置！</translation>
    </message>
    <message>
        <source>LAN2 IP address is invalid</source>
        <translation>LAN2 IP地址无效</translation>
    </message>
    <message>
        <source>The LAN1 IP address is the same as LAN2 IP address</source>
        <translation>LAN1 IP地址与LAN2 IP地址相同</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>The length is 8-16 characters,
Must contain numbers, letters (can not use special symbols)</source>
        <translation>长度为8-16个字符，
必须包含数字和字母（不能使用特殊符号）</translation>
    </message>
</context>
<context>
    <name>QSysCnfGB28181Setting</name>
    <message>
        <source>Main stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Substream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Video channel SIP ID</source>
        <translation>视频通道SIP ID</translation>
    </message>
    <message>
        <source>Alarm input channel</source>
        <translation>报警输入通道</translation>
    </message>
    <message>
        <source>Alarm input SIP ID</source>
        <translation>报警输入SIP ID</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Default NetWork</source>
        <translation>默认网络</translation>
    </message>
    <message>
        <source>ProtoCol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>Stream Type</source>
        <translation>码流类型</translation>
    </message>
    <message>
        <source>Local SIP port(1025-65535)</source>
        <translation>本地SIP端口(1025-65535)</translation>
    </message>
    <message>
        <source>SIP Server ID</source>
        <translation>SIP服务器ID</translation>
    </message>
    <message>
        <source>SIP Server Domain</source>
        <translation>SIP服务器域</translation>
    </message>
    <message>
        <source>SIP User Authentication Password</source>
        <translation>SIP用户认证密码</translation>
    </message>
    <message>
        <source>SIP Server IP Address</source>
        <translation>SIP服务器IP地址</translation>
    </message>
    <message>
        <source>Regist Expires Date(100-100000)</source>
        <translation>注册有效期(100-100000)</translation>
    </message>
    <message>
        <source>SIP User Authentication ID</source>
        <translation>SIP用户认证ID</translation>
    </message>
    <message>
        <source>Heart beating cycle(5-3600)</source>
        <translation>心跳周期(5-3600)</translation>
    </message>
    <message>
        <source>SIP Server Port(1-65535)</source>
        <translation>SIP服务器端口(1-65535)</translation>
    </message>
    <message>
        <source>Max hearbeat timeout times(3-255)</source>
        <translation>最大心跳超时次数(3-255)</translation>
    </message>
    <message>
        <source>Video  channel</source>
        <translation>视频通道</translation>
    </message>
    <message>
        <source>Alarm  input</source>
        <translation>报警输入</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Channel report</source>
        <translation>通道上报</translation>
    </message>
    <message>
        <source>Please enter a valid:Local SIP port</source>
        <translation>请输入有效的：本地SIP端口</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server ID</source>
        <translation>请输入有效的：SIP服务器ID</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server Domain</source>
        <translation>请输入有效的：SIP服务器域</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server IP Address</source>
        <translation>请输入有效的：SIP服务器IP地址</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP Server port</source>
        <translation>请输入有效的：SIP服务器端口</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth ID</source>
        <translation>请输入有效的：SIP用户认证ID</translation>
    </message>
    <message>
        <source>Please enter a valid:SIP User Auth Password</source>
        <translation>请输入有效的：SIP用户认证密码</translation>
    </message>
    <message>
        <source>Please enter a valid:Regist Expires Date</source>
        <translation>请输入有效的：注册有效期</translation>
    </message>
    <message>
        <source>Please enter a valid:Heart beating cycle</source>
        <translation>请输入有效的：心跳周期</translation>
    </message>
    <message>
        <source>Please enter a valid:Max heartbeat timeout times</source>
        <translation>请输入有效的：最大心跳超时次数</translation>
    </message>
    <message>
        <source>Please enter a valid:Video channel SIP ID</source>
        <translation>请输入有效的：视频通道SIP ID</translation>
    </message>
    <message>
        <source>Please enter a valid:Alarm input SIP ID</source>
        <translation>请输入有效的：报警输入SIP ID</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>QSysCnfGeneralSetting</name>
    <message>
        <source>Opaque</source>
        <translation>不透明</translation>
    </message>
    <message>
        <source>Translucent</source>
        <translation>半透明</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>透明</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Device ID</source>
        <translation>设备ID</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Wizard For Startup</source>
        <translation>开机向导</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>QSysCnfGeneralSetting</source>
        <translation>QSysCnfGeneralSetting</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>请先登录设备！</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>QSysCnfPeripheralSetting</name>
    <message>
        <source>Cover</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>Stop Record</source>
        <translation>停止录像</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Used Space</source>
        <translation>已用空间</translation>
    </message>
    <message>
        <source>Capacity</source>
        <translation>容量</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>QSysCnfPeripheralSetting</source>
        <translation>QSysCnfPeripheralSetting</translation>
    </message>
    <message>
        <source>Disk Full</source>
        <translation>磁盘满时</translation>
    </message>
    <message>
        <source>Formatting</source>
        <translation>格式化</translation>
    </message>
    <message>
        <source>Formatting…</source>
        <translation>正在格式化…</translation>
    </message>
    <message>
        <source>USB Disk</source>
        <translation>U盘</translation>
    </message>
    <message>
        <source>HDD</source>
        <translation>硬盘</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Being Written</source>
        <translation>正在写入</translation>
    </message>
    <message>
        <source>Disk partition anomaly</source>
        <translation>磁盘分区异常</translation>
    </message>
    <message>
        <source>Mount point exception</source>
        <translation>挂载点异常</translation>
    </message>
    <message>
        <source>Caveat</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Disk Sleep</source>
        <translation>磁盘休眠</translation>
    </message>
    <message>
        <source>Waiting for formatting</source>
        <translation>等待格式化</translation>
    </message>
    <message>
        <source>Formating</source>
        <translation>正在格式化</translation>
    </message>
    <message>
        <source>Formation finished</source>
        <translation>格式化完成</translation>
    </message>
    <message>
        <source>Formation Failed</source>
        <translation>格式化失败</translation>
    </message>
    <message>
        <source>Awaiting repair</source>
        <translation>等待修复</translation>
    </message>
    <message>
        <source>Under repair</source>
        <translation>正在修复</translation>
    </message>
    <message>
        <source>Repaired successfully</source>
        <translation>修复成功</translation>
    </message>
    <message>
        <source>Repaired failed</source>
        <translation>修复失败</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>异常</translation>
    </message>
    <message>
        <source>locked</source>
        <translation>已锁定</translation>
    </message>
    <message>
        <source>Unknown(%1)</source>
        <translation>未知(%1)</translation>
    </message>
    <message>
        <source>Smart Coverage</source>
        <translation>智能覆盖</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>请先登录设备！</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>Please select a device</source>
        <translation>请选择设备</translation>
    </message>
    <message>
        <source>Formating will Erase All Data in Selected Partition,Sure to Format?</source>
        <translation>格式化将清除所选分区中的全部数据，确定要格式化吗？</translation>
    </message>
    <message>
        <source>The NVR&apos;s disk list could not be read. Open the page again to retry.</source>
        <translation>无法读取NVR的磁盘列表。请重新打开此页面重试。</translation>
    </message>
    <message>
        <source>The disk states could not be read: those shown may be out of date.</source>
        <translation>无法读取磁盘状态：显示的状态可能已过时。</translation>
    </message>
</context>
<context>
    <name>QSysCnfPreviewSetting</name>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>No overlying</source>
        <translation>不叠加</translation>
    </message>
    <message>
        <source>Overlying Resolution</source>
        <translation>叠加分辨率</translation>
    </message>
    <message>
        <source>Overlying Bitrate</source>
        <translation>叠加码率</translation>
    </message>
    <message>
        <source>Overlying Resolution and Bitrate</source>
        <translation>叠加分辨率和码率</translation>
    </message>
    <message>
        <source>Left-Top</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Left-Bott</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Right-Top</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Right-Bott</source>
        <translation>右下</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>QSysCnfPreviewSetting</source>
        <translation>QSysCnfPreviewSetting</translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation>IP通道</translation>
    </message>
    <message>
        <source>OSD Display</source>
        <translation>OSD显示</translation>
    </message>
    <message>
        <source>Overlying Info</source>
        <translation>叠加信息</translation>
    </message>
    <message>
        <source>Title Position</source>
        <translation>标题位置</translation>
    </message>
    <message>
        <source>Channel Name</source>
        <translation>通道名称</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Time Position</source>
        <translation>时间位置</translation>
    </message>
    <message>
        <source>Time Format</source>
        <translation>时间格式</translation>
    </message>
    <message>
        <source>hide Week</source>
        <translation>隐藏星期</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation>设备不在线</translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation>ONVIF协议接入的设备不支持通道设置功能</translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation>RTSP协议接入的设备不支持通道设置功能</translation>
    </message>
    <message>
        <source>Channel Name-Channel options</source>
        <translation>通道名称-通道选项</translation>
    </message>
    <message>
        <source>Preview-Channel options</source>
        <translation>预览-通道选项</translation>
    </message>
    <message>
        <source>The time and title must be in a different horizontal position!</source>
        <translation>时间和标题必须位于不同的水平位置！</translation>
    </message>
    <message>
        <source>Maximum support input Two hundred and fifty-five bytes,</source>
        <translation>最多支持输入255个字节，</translation>
    </message>
    <message>
        <source>one chinese character is two bytes.</source>
        <translation>一个汉字占两个字节。</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>配置成功</translation>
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
        <translation>IP通道</translation>
    </message>
    <message>
        <source>NoRecord</source>
        <translation>不录像</translation>
    </message>
    <message>
        <source>TimeRecord</source>
        <translation>定时录像</translation>
    </message>
    <message>
        <source>Copy Setting to</source>
        <translation>复制设置到</translation>
    </message>
    <message>
        <source>All Channels</source>
        <translation>全部通道</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>This client does not read or change an NVR&apos;s recording plan. Set the plan in the NVR&apos;s own menu (Record Config on the NVR&apos;s screen or web page).</source>
        <translation>本客户端不读取也不修改NVR的录像计划。请在NVR自身的菜单中设置（NVR屏幕或网页上的“录像配置”）。</translation>
    </message>
</context>
<context>
    <name>QSysCnfStreamSetting</name>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>QSysCnfStreamSetting</source>
        <translation>QSysCnfStreamSetting</translation>
    </message>
    <message>
        <source>IP Channel</source>
        <translation>IP通道</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>压缩格式</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Bitrate Control</source>
        <translation>码率控制</translation>
    </message>
    <message>
        <source>I frame Interval</source>
        <translation>I帧间隔</translation>
    </message>
    <message>
        <source>[1~200]</source>
        <translation>[1~200]</translation>
    </message>
    <message>
        <source>Bit Rate(kbps)</source>
        <translation>码率(kbps)</translation>
    </message>
    <message>
        <source>[200~8000]</source>
        <translation>[200~8000]</translation>
    </message>
    <message>
        <source>Frame Rate</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Locked Config</source>
        <translation>锁定配置</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>The device is not online</source>
        <translation>设备不在线</translation>
    </message>
    <message>
        <source>Onvif protocol access devices do not support channel setting functions</source>
        <translation>ONVIF协议接入的设备不支持通道设置功能</translation>
    </message>
    <message>
        <source>Rtsp protocol access devices do not support channel setting functions</source>
        <translation>RTSP协议接入的设备不支持通道设置功能</translation>
    </message>
    <message>
        <source>Stream Setting-Channel options</source>
        <translation>码流设置-通道选项</translation>
    </message>
    <message>
        <source>Input data is not legal!</source>
        <translation>输入数据不合法！</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>配置成功</translation>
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
        <translation>基本信息</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Product Model</source>
        <translation>产品型号</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Sofware Version</source>
        <translation>软件版本</translation>
    </message>
    <message>
        <source>Follow the Public WeChat</source>
        <translation>关注微信公众号</translation>
    </message>
    <message>
        <source>Get more Information</source>
        <translation>获取更多信息</translation>
    </message>
    <message>
        <source>Phone Monitoring</source>
        <translation>手机监控</translation>
    </message>
    <message>
        <source>Telnet Port</source>
        <translation>Telnet端口</translation>
    </message>
    <message>
        <source>Hardware Version</source>
        <translation>硬件版本</translation>
    </message>
    <message>
        <source>Cloud ID</source>
        <translation>云ID</translation>
    </message>
    <message>
        <source>QR Tip</source>
        <translation>二维码提示</translation>
    </message>
    <message>
        <source>Scan QR code Download APP,
get the device ID</source>
        <translation>扫描二维码下载APP，
获取设备ID</translation>
    </message>
</context>
<context>
    <name>QSysCnfTimeSetting</name>
    <message>
        <source>(GMT)Dublin,London,Lisbon,Casablanca</source>
        <translation>(GMT)都柏林，伦敦，里斯本，卡萨布兰卡</translation>
    </message>
    <message>
        <source>(GMT+01:00)Amsterdam,Berlin,Madrid,Paris,Rome</source>
        <translation>(GMT+01:00)阿姆斯特丹，柏林，马德里，巴黎，罗马</translation>
    </message>
    <message>
        <source>(GMT+02:00)Athens,Jerusalem,Cairo,South Africa,Warsaw</source>
        <translation>(GMT+02:00)雅典，耶路撒冷，开罗，南非，华沙</translation>
    </message>
    <message>
        <source>(GMT+03:00)Baghdad,Kuwait,Riyadh,Moscow</source>
        <translation>(GMT+03:00)巴格达，科威特，利雅得，莫斯科</translation>
    </message>
    <message>
        <source>(GMT+03:30)Tehran</source>
        <translation>(GMT+03:30)德黑兰</translation>
    </message>
    <message>
        <source>(GMT+04:00)Caucasian standard time,Abu Dhabi,Baku</source>
        <translation>(GMT+04:00)高加索标准时间，阿布扎比，巴库</translation>
    </message>
    <message>
        <source>(GMT+4:30)Kabul</source>
        <translation>(GMT+4:30)喀布尔</translation>
    </message>
    <message>
        <source>(GMT+05:00)in Fort Ye Catherine,Islamabad,Karachi</source>
        <translation>(GMT+05:00)叶卡捷琳堡，伊斯兰堡，卡拉奇</translation>
    </message>
    <message>
        <source>(GMT+05:30)Mumbai,Calcutta,Madras,New Delhi</source>
        <translation>(GMT+05:30)孟买，加尔各答，马德拉斯，新德里</translation>
    </message>
    <message>
        <source>(GMT+05:45)Kathmandu</source>
        <translation>(GMT+05:45)加德满都</translation>
    </message>
    <message>
        <source>(GMT+06:00)Almaty,Colombo Dhaka,Novosibirsk</source>
        <translation>(GMT+06:00)阿拉木图，科伦坡，达卡，新西伯利亚</translation>
    </message>
    <message>
        <source>(GMT+06:30)Yangon</source>
        <translation>(GMT+06:30)仰光</translation>
    </message>
    <message>
        <source>(GMT+07:00)Bangkok,Hanoi,Jakarta</source>
        <translation>(GMT+07:00)曼谷，河内，雅加达</translation>
    </message>
    <message>
        <source>(GMT+08:00)Beijing,Kuala Lumpur,Singapore</source>
        <translation>(GMT+08:00)北京，吉隆坡，新加坡</translation>
    </message>
    <message>
        <source>(GMT+09:00)Osaka,Sapporo,Seoul,Tokyo,Yakutsk</source>
        <translation>(GMT+09:00)大阪，札幌，首尔，东京，雅库茨克</translation>
    </message>
    <message>
        <source>(GMT+09:30)Adelaide,Darwin</source>
        <translation>(GMT+09:30)阿德莱德，达尔文</translation>
    </message>
    <message>
        <source>(GMT+10:00)Canberra,Guam,Melbourne,Sydney,Vladivostok</source>
        <translation>(GMT+10:00)堪培拉，关岛，墨尔本，悉尼，符拉迪沃斯托克</translation>
    </message>
    <message>
        <source>(GMT+11:00)Magadan,New Caledonia,Solomon Islands</source>
        <translation>(GMT+11:00)马加丹，新喀里多尼亚，所罗门群岛</translation>
    </message>
    <message>
        <source>(GMT+12:00)Oakland,Wellington,Fiji,Marshall Islands</source>
        <translation>(GMT+12:00)奥克兰，惠灵顿，斐济，马绍尔群岛</translation>
    </message>
    <message>
        <source>(GMT+13:00)Nukualofa,the Samoa Islands</source>
        <translation>(GMT+13:00)努库阿洛法，萨摩亚群岛</translation>
    </message>
    <message>
        <source>(GMT-12:00)on the west,Eniwetok</source>
        <translation>(GMT-12:00)国际日期变更线西</translation>
    </message>
    <message>
        <source>(GMT-11:00)Midway Islands,Samoa Islands</source>
        <translation>(GMT-11:00)中途岛，萨摩亚群岛</translation>
    </message>
    <message>
        <source>(GMT-10:00) Hawaii</source>
        <translation>(GMT-10:00) 夏威夷</translation>
    </message>
    <message>
        <source>(GMT-9:00)Alaska</source>
        <translation>(GMT-9:00)阿拉斯加</translation>
    </message>
    <message>
        <source>(GMT-8:00)Pacific time(USA and Canada),Warner</source>
        <translation>(GMT-8:00)太平洋时间（美国和加拿大），蒂华纳</translation>
    </message>
    <message>
        <source>(GMT-7:00)mountain time(USA and Canada) Arizona</source>
        <translation>(GMT-7:00)山地时间（美国和加拿大），亚利桑那</translation>
    </message>
    <message>
        <source>(GMT-6:00)Central time(USA and Canada),Mexico City</source>
        <translation>(GMT-6:00)中部时间（美国和加拿大），墨西哥城</translation>
    </message>
    <message>
        <source>(GMT-5:00)Eastern time(U.S. and Canada),Bogota</source>
        <translation>(GMT-5:00)东部时间（美国和加拿大），波哥大</translation>
    </message>
    <message>
        <source>(GMT-4:30)Caracas</source>
        <translation>(GMT-4:30)加拉加斯</translation>
    </message>
    <message>
        <source>(GMT-4:00)The Atlantic time(Canada),La Paz</source>
        <translation>(GMT-4:00)大西洋时间（加拿大），拉巴斯</translation>
    </message>
    <message>
        <source>(GMT-3:30)Newfoundland</source>
        <translation>(GMT-3:30)纽芬兰</translation>
    </message>
    <message>
        <source>(GMT-3:00)Brasilia,Buenos Aires,Georgetown</source>
        <translation>(GMT-3:00)巴西利亚，布宜诺斯艾利斯，乔治敦</translation>
    </message>
    <message>
        <source>(GMT-2:00)In the Atlantic,ascension islands, the island of St.Helena</source>
        <translation>(GMT-2:00)中大西洋，阿森松岛，圣赫勒拿岛</translation>
    </message>
    <message>
        <source>(GMT-1:00)The fast islands,Cape Verde Islands</source>
        <translation>(GMT-1:00)亚速尔群岛，佛得角群岛</translation>
    </message>
    <message>
        <source>January</source>
        <translation>1月</translation>
    </message>
    <message>
        <source>February</source>
        <translation>2月</translation>
    </message>
    <message>
        <source>March</source>
        <translation>3月</translation>
    </message>
    <message>
        <source>April</source>
        <translation>4月</translation>
    </message>
    <message>
        <source>May</source>
        <translation>5月</translation>
    </message>
    <message>
        <source>June</source>
        <translation>6月</translation>
    </message>
    <message>
        <source>July</source>
        <translation>7月</translation>
    </message>
    <message>
        <source>August</source>
        <translation>8月</translation>
    </message>
    <message>
        <source>September</source>
        <translation>9月</translation>
    </message>
    <message>
        <source>October</source>
        <translation>10月</translation>
    </message>
    <message>
        <source>November</source>
        <translation>11月</translation>
    </message>
    <message>
        <source>December</source>
        <translation>12月</translation>
    </message>
    <message>
        <source>First</source>
        <translation>第一个</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>第二个</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>第三个</translation>
    </message>
    <message>
        <source>fourth</source>
        <translation>第四个</translation>
    </message>
    <message>
        <source>Finally</source>
        <translation>最后一个</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Delayed</source>
        <translation>延后</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>提前</translation>
    </message>
    <message>
        <source>QSysCnfTimeSetting</source>
        <translation>QSysCnfTimeSetting</translation>
    </message>
    <message>
        <source>Date TimeZone NTP Set</source>
        <translation>日期、时区与NTP设置</translation>
    </message>
    <message>
        <source>HH:MM</source>
        <translation>时:分</translation>
    </message>
    <message>
        <source>Date Format</source>
        <translation>日期格式</translation>
    </message>
    <message>
        <source>System Time</source>
        <translation>系统时间</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Clock Adjust</source>
        <translation>时钟调整</translation>
    </message>
    <message>
        <source>MM</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Usable DST</source>
        <translation>启用夏令时</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>Time Zone Set</source>
        <translation>时区设置</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>请先登录设备！</translation>
    </message>
    <message>
        <source>NVR clock adjustment can not be less than or equal to zero!</source>
        <translation>NVR时钟调整值不能小于或等于零！</translation>
    </message>
    <message>
        <source>NVR clock adjustment can not be greater than 60 minutes!</source>
        <translation>NVR时钟调整值不能大于60分钟！</translation>
    </message>
    <message>
        <source>Time Config Fail!</source>
        <translation>时间配置失败！</translation>
    </message>
    <message>
        <source>Config Fail</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Config Success</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>QSysCnfUserSetting</name>
    <message>
        <source>Remote</source>
        <translation>远程</translation>
    </message>
    <message>
        <source>NVR Locate</source>
        <translation>NVR本地</translation>
    </message>
    <message>
        <source>Locate</source>
        <translation>本地</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Usable</source>
        <translation>可用</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Authority</source>
        <translation>权限</translation>
    </message>
    <message>
        <source>QSysCnfUserSetting</source>
        <translation>QSysCnfUserSetting</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please select a user first!</source>
        <translation>请先选择用户！</translation>
    </message>
    <message>
        <source>Please Login Device First!</source>
        <translation>请先登录设备！</translation>
    </message>
    <message>
        <source>Cannot delete online users!</source>
        <translation>不能删除在线用户！</translation>
    </message>
    <message>
        <source>Delete User Fail</source>
        <translation>删除用户失败</translation>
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
        <translation>管理员</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作员</translation>
    </message>
    <message>
        <source>Viewer</source>
        <translation>访客</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Jan.</source>
        <translation>1月</translation>
    </message>
    <message>
        <source>Feb.</source>
        <translation>2月</translation>
    </message>
    <message>
        <source>Mar.</source>
        <translation>3月</translation>
    </message>
    <message>
        <source>Apr.</source>
        <translation>4月</translation>
    </message>
    <message>
        <source>May.</source>
        <translation>5月</translation>
    </message>
    <message>
        <source>Jun.</source>
        <translation>6月</translation>
    </message>
    <message>
        <source>Jui.</source>
        <translation>7月</translation>
    </message>
    <message>
        <source>Aug.</source>
        <translation>8月</translation>
    </message>
    <message>
        <source>Sep.</source>
        <translation>9月</translation>
    </message>
    <message>
        <source>Oct.</source>
        <translation>10月</translation>
    </message>
    <message>
        <source>Nov.</source>
        <translation>11月</translation>
    </message>
    <message>
        <source>Dec.</source>
        <translation>12月</translation>
    </message>
    <message>
        <source>First</source>
        <translation>第一个</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>第二个</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>第三个</translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation>第四个</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>最后一个</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>30 minutes</source>
        <translation>30分钟</translation>
    </message>
    <message>
        <source>60 minutes</source>
        <translation>60分钟</translation>
    </message>
    <message>
        <source>90 minutes</source>
        <translation>90分钟</translation>
    </message>
    <message>
        <source>120 minutes</source>
        <translation>120分钟</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>NTP Server</source>
        <translation>NTP服务器</translation>
    </message>
    <message>
        <source>Cloud Server</source>
        <translation>云服务器</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>Traditional Chinese</source>
        <translation>繁体中文</translation>
    </message>
    <message>
        <source>EngLish</source>
        <translation>英语</translation>
    </message>
    <message>
        <source>FLASH</source>
        <translation>FLASH</translation>
    </message>
    <message>
        <source>Stop When Full</source>
        <translation>满时停止</translation>
    </message>
    <message>
        <source>Overwrite When Full</source>
        <translation>满时覆盖</translation>
    </message>
    <message>
        <source>Upload to FTP</source>
        <translation>上传到FTP</translation>
    </message>
    <message>
        <source>Send to Email</source>
        <translation>发送到邮箱</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>(GMT-12:00)On the west, Eniwetok</source>
        <translation>(GMT-12:00)国际日期变更线西</translation>
    </message>
    <message>
        <source>(GMT-11:00)Midway Islands, Samoa Islands</source>
        <translation>(GMT-11:00)中途岛，萨摩亚群岛</translation>
    </message>
    <message>
        <source>(GMT-10:00)Hawaii</source>
        <translation>(GMT-10:00)夏威夷</translation>
    </message>
    <message>
        <source>(GMT-09:00)Alaska</source>
        <translation>(GMT-09:00)阿拉斯加</translation>
    </message>
    <message>
        <source>(GMT-08:00)Pacific time (USA and Canada), Warner</source>
        <translation>(GMT-08:00)太平洋时间（美国和加拿大），蒂华纳</translation>
    </message>
    <message>
        <source>(GMT-07:00)mountain time (USA and Canada), Arizona</source>
        <translation>(GMT-07:00)山地时间（美国和加拿大），亚利桑那</translation>
    </message>
    <message>
        <source>(GMT-06:00)Central time (USA and Canada), Mexico City</source>
        <translation>(GMT-06:00)中部时间（美国和加拿大），墨西哥城</translation>
    </message>
    <message>
        <source>(GMT-05:00)Eastern time (U.S. and Canada), Bogota</source>
        <translation>(GMT-05:00)东部时间（美国和加拿大），波哥大</translation>
    </message>
    <message>
        <source>(GMT-04:30)Caracas</source>
        <translation>(GMT-04:30)加拉加斯</translation>
    </message>
    <message>
        <source>(GMT-04:00)The Atlantic time (Canada), La Paz</source>
        <translation>(GMT-04:00)大西洋时间（加拿大），拉巴斯</translation>
    </message>
    <message>
        <source>(GMT-03:30)Newfoundland</source>
        <translation>(GMT-03:30)纽芬兰</translation>
    </message>
    <message>
        <source>(GMT-03:00)Brasilia, Buenos Aires, Georgetown</source>
        <translation>(GMT-03:00)巴西利亚，布宜诺斯艾利斯，乔治敦</translation>
    </message>
    <message>
        <source>(GMT-02:00)In the Atlantic, ascension islands, the island of St. Helena</source>
        <translation>(GMT-02:00)中大西洋，阿森松岛，圣赫勒拿岛</translation>
    </message>
    <message>
        <source>(GMT-01:00)The fast islands, Cape Verde Islands</source>
        <translation>(GMT-01:00)亚速尔群岛，佛得角群岛</translation>
    </message>
    <message>
        <source>(GMT)Dublin, London, Lisbon, Casablanca</source>
        <translation>(GMT)都柏林，伦敦，里斯本，卡萨布兰卡</translation>
    </message>
    <message>
        <source>(GMT+01:00)Amsterdam, Berlin, Madrid, Paris, Rome</source>
        <translation>(GMT+01:00)阿姆斯特丹，柏林，马德里，巴黎，罗马</translation>
    </message>
    <message>
        <source>(GMT+02:00)Athens, Jerusalem, Cairo, South Africa, Warsaw</source>
        <translation>(GMT+02:00)雅典，耶路撒冷，开罗，南非，华沙</translation>
    </message>
    <message>
        <source>(GMT+03:00)Baghdad, Kuwait, Riyadh, Moscow</source>
        <translation>(GMT+03:00)巴格达，科威特，利雅得，莫斯科</translation>
    </message>
    <message>
        <source>(GMT+03:30)Tehran</source>
        <translation>(GMT+03:30)德黑兰</translation>
    </message>
    <message>
        <source>(GMT+04:00)Caucasian standard time, Abu Dhabi, Baku</source>
        <translation>(GMT+04:00)高加索标准时间，阿布扎比，巴库</translation>
    </message>
    <message>
        <source>(GMT+04:30)Kabul</source>
        <translation>(GMT+04:30)喀布尔</translation>
    </message>
    <message>
        <source>(GMT+05:00)in Fort Ye Catherine, Islamabad, Karachi</source>
        <translation>(GMT+05:00)叶卡捷琳堡，伊斯兰堡，卡拉奇</translation>
    </message>
    <message>
        <source>(GMT+05:30)Mumbai, Calcutta, Madras, New Delhi</source>
        <translation>(GMT+05:30)孟买，加尔各答，马德拉斯，新德里</translation>
    </message>
    <message>
        <source>(GMT+05:45)Kathmandu</source>
        <translation>(GMT+05:45)加德满都</translation>
    </message>
    <message>
        <source>(GMT+06:00)Almaty, Colombo, Dhaka, Novosibirsk</source>
        <translation>(GMT+06:00)阿拉木图，科伦坡，达卡，新西伯利亚</translation>
    </message>
    <message>
        <source>(GMT+06:30)Yangon</source>
        <translation>(GMT+06:30)仰光</translation>
    </message>
    <message>
        <source>(GMT+07:00)Bangkok, Hanoi, Jakarta</source>
        <translation>(GMT+07:00)曼谷，河内，雅加达</translation>
    </message>
    <message>
        <source>(GMT+08:00)Beijing, Kuala Lumpur, Singapore</source>
        <translation>(GMT+08:00)北京，吉隆坡，新加坡</translation>
    </message>
    <message>
        <source>(GMT+09:00)Osaka, Sapporo, Seoul, Tokyo, Yakutsk</source>
        <translation>(GMT+09:00)大阪，札幌，首尔，东京，雅库茨克</translation>
    </message>
    <message>
        <source>(GMT+09:30)Adelaide, Darwin</source>
        <translation>(GMT+09:30)阿德莱德，达尔文</translation>
    </message>
    <message>
        <source>(GMT+10:00)Canberra, Guam, Melbourne, Sydney, Vladivostok</source>
        <translation>(GMT+10:00)堪培拉，关岛，墨尔本，悉尼，符拉迪沃斯托克</translation>
    </message>
    <message>
        <source>(GMT+11:00)Magadan, New Caledonia, Solomon Islands</source>
        <translation>(GMT+11:00)马加丹，新喀里多尼亚，所罗门群岛</translation>
    </message>
    <message>
        <source>(GMT+12:00)Oakland, Wellington, Fiji, Marshall Islands</source>
        <translation>(GMT+12:00)奥克兰，惠灵顿，斐济，马绍尔群岛</translation>
    </message>
    <message>
        <source>(GMT+13:00)Nukualofa, the Samoa Islands</source>
        <translation>(GMT+13:00)努库阿洛法，萨摩亚群岛</translation>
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
        <translation>端口1</translation>
    </message>
    <message>
        <source>Normally Closed</source>
        <translation>常闭</translation>
    </message>
    <message>
        <source>Normally Open</source>
        <translation>常开</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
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
        <translation>按时间启用</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>passive</source>
        <translation>被动</translation>
    </message>
    <message>
        <source>active</source>
        <translation>主动</translation>
    </message>
    <message>
        <source>day and night</source>
        <translation>日夜</translation>
    </message>
    <message>
        <source>Manual mode</source>
        <translation>手动模式</translation>
    </message>
    <message>
        <source>Inverse passive</source>
        <translation>反向被动</translation>
    </message>
    <message>
        <source>Soft photosensitive</source>
        <translation>软光敏</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中</translation>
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
        <translation>夜间</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>白天</translation>
    </message>
    <message>
        <source>Indoor</source>
        <translation>室内</translation>
    </message>
    <message>
        <source>outdoor</source>
        <translation>室外</translation>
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
        <translation>自动白平衡</translation>
    </message>
    <message>
        <source>Locke White Balance</source>
        <translation>锁定白平衡</translation>
    </message>
    <message>
        <source>Incandescent lamp</source>
        <translation>白炽灯</translation>
    </message>
    <message>
        <source>Diurnal lamp</source>
        <translation>日光灯</translation>
    </message>
    <message>
        <source>Warm light lamp</source>
        <translation>暖光灯</translation>
    </message>
    <message>
        <source>Tungsten lamp</source>
        <translation>钨丝灯</translation>
    </message>
    <message>
        <source>Manual White Balance</source>
        <translation>手动白平衡</translation>
    </message>
    <message>
        <source>According To Time</source>
        <translation>按时间</translation>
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
        <translation>1分钟</translation>
    </message>
    <message>
        <source>10 minutes</source>
        <translation>10分钟</translation>
    </message>
    <message>
        <source>20 minutes</source>
        <translation>20分钟</translation>
    </message>
    <message>
        <source>40 minutes</source>
        <translation>40分钟</translation>
    </message>
    <message>
        <source>50 minutes</source>
        <translation>50分钟</translation>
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
        <translation>不加密</translation>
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
        <translation>子码流</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Video And Audio</source>
        <translation>音视频</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Main Strem</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>SD1,SD2,USB storage</source>
        <translation>SD1,SD2,USB存储</translation>
    </message>
    <message>
        <source>SD1,USB,SD2 storage</source>
        <translation>SD1,USB,SD2存储</translation>
    </message>
    <message>
        <source>SD2,SD1,USB storage</source>
        <translation>SD2,SD1,USB存储</translation>
    </message>
    <message>
        <source>SD2,USB,SD1 storage</source>
        <translation>SD2,USB,SD1存储</translation>
    </message>
    <message>
        <source>USB,SD1,SD2 storage</source>
        <translation>USB,SD1,SD2存储</translation>
    </message>
    <message>
        <source>USB,SD2,SD1 storage</source>
        <translation>USB,SD2,SD1存储</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>停止录像</translation>
    </message>
    <message>
        <source>Overlay Write</source>
        <translation>覆盖写入</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10分钟</translation>
    </message>
    <message>
        <source>20 Minutes</source>
        <translation>20分钟</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30分钟</translation>
    </message>
    <message>
        <source>Left Top corner</source>
        <translation>左上角</translation>
    </message>
    <message>
        <source>Right Top corner</source>
        <translation>右上角</translation>
    </message>
    <message>
        <source>Left Bottom corner</source>
        <translation>左下角</translation>
    </message>
    <message>
        <source>Right Buttom corner</source>
        <translation>右下角</translation>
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
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>码率</translation>
    </message>
    <message>
        <source>Resolution and Bitrate</source>
        <translation>分辨率和码率</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>抓拍</translation>
    </message>
</context>
<context>
    <name>ReachabilityCheck</name>
    <message>
        <source>The device did not answer in time</source>
        <translation>设备未及时响应</translation>
    </message>
    <message>
        <source>The address is not valid</source>
        <translation>地址无效</translation>
    </message>
    <message>
        <source>The device refused the connection</source>
        <translation>设备拒绝了连接</translation>
    </message>
    <message>
        <source>The address was not found</source>
        <translation>找不到该地址</translation>
    </message>
    <message>
        <source>The device cannot be reached</source>
        <translation>无法连接到设备</translation>
    </message>
</context>
<context>
    <name>RealPlayMenu</name>
    <message>
        <source>Stream</source>
        <translation>码流</translation>
    </message>
    <message>
        <source>Stop preview</source>
        <translation>停止预览</translation>
    </message>
    <message>
        <source>Stop all preview</source>
        <translation>停止全部预览</translation>
    </message>
    <message>
        <source>Manual recording</source>
        <translation>手动录像</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Intercom</source>
        <translation>对讲</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Drive Away</source>
        <translation>驱离</translation>
    </message>
    <message>
        <source>Remote Setting</source>
        <translation>远程设置</translation>
    </message>
    <message>
        <source>Sync.time</source>
        <translation>同步时间</translation>
    </message>
    <message>
        <source>Video Manage</source>
        <translation>录像管理</translation>
    </message>
    <message>
        <source>Mainstream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Substream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>RecordSchedule</name>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into is not a folder of its own (a link, another drive or a file is in its place): nothing is recorded there until it is a folder again.</source>
        <translation>策略“%2”录像所用的文件夹 %1 不是它自己的文件夹（其位置上是一个链接、另一个驱动器或一个文件）：在它重新成为文件夹之前，不会在那里录像。</translation>
    </message>
    <message>
        <source>The stored recording strategies could not be read (error %1). They are kept as they are. The list shows a default strategy for this session only, and no change of the strategies can be saved until they can be read again.</source>
        <translation>无法读取已保存的录像策略（错误 %1）。它们保持原样。列表仅为本次会话显示一个默认策略，在能够再次读取之前，对策略的任何更改都无法保存。</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>  Record Device</source>
        <translation>  录像设备</translation>
    </message>
    <message>
        <source>Add Strategy</source>
        <translation>添加策略</translation>
    </message>
    <message>
        <source>Delete Strategy</source>
        <translation>删除策略</translation>
    </message>
    <message>
        <source>  Record time</source>
        <translation>  录像时间</translation>
    </message>
    <message>
        <source>All day</source>
        <translation>全天</translation>
    </message>
    <message>
        <source>Workday</source>
        <translation>工作日</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Drag up the time period for removal</source>
        <translation>向上拖动时间段以移除</translation>
    </message>
    <message>
        <source>Record strategy</source>
        <translation>录像策略</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Stop record</source>
        <translation>停止录制</translation>
    </message>
    <message>
        <source>Start record</source>
        <translation>开始录制</translation>
    </message>
    <message>
        <source>Please add at least one device</source>
        <translation>请至少添加一台设备</translation>
    </message>
    <message>
        <source>Please add at least one video save path</source>
        <translation>请至少添加一个录像保存路径</translation>
    </message>
    <message>
        <source>No available disk, please configure the disk</source>
        <translation>没有可用磁盘，请配置磁盘</translation>
    </message>
    <message>
        <source>There is not enough storage space to save the video file.</source>
        <translation>存储空间不足，无法保存录像文件。</translation>
    </message>
    <message>
        <source>There is not enough disk space, the video will stop.</source>
        <translation>磁盘空间不足，录像将停止。</translation>
    </message>
    <message>
        <source>The video save path %1 of the strategy &quot;%2&quot; is not available. Its recording stops until the path is back.</source>
        <translation>策略“%2”的录像保存路径 %1 不可用，录像将停止，直到该路径恢复。</translation>
    </message>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into was moved to another drive or removed while it recorded, with the files recorded in it. Recording goes on in %1.</source>
        <translation>策略“%2”录像所用的文件夹 %1 在录像时被移到另一个驱动器或被删除，其中已录的文件也随之而去。录像在 %1 中继续。</translation>
    </message>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into was moved to %3 while it recorded: the files recorded in it until then are there now. Recording goes on in %1.</source>
        <translation>策略“%2”录像所用的文件夹 %1 在录像时被移动到 %3：此前录制的文件现在在那里。录像在 %1 中继续。</translation>
    </message>
    <message>
        <source>The folder %1 that the strategy &quot;%2&quot; records into was moved or removed while it recorded; where the files recorded in it are now is not known. Recording goes on in %1.</source>
        <translation>策略“%2”录像所用的文件夹 %1 在录像时被移动或删除；其中已录文件现在的位置未知。录像在 %1 中继续。</translation>
    </message>
    <message>
        <source>The video save path %1 of the strategy &quot;%2&quot; was moved to another drive or removed while it recorded, with the files recorded in it. Its recording stops until the path is back.</source>
        <translation>策略“%2”的录像保存路径 %1 在录像时被移到另一个驱动器或被删除，其中已录的文件也随之而去。录像将停止，直到该路径恢复。</translation>
    </message>
    <message>
        <source>The video save path %1 of the strategy &quot;%2&quot; was moved to %3 while it recorded: the files recorded in it until then are there now. Its recording stops until the path is back.</source>
        <translation>策略“%2”的录像保存路径 %1 在录像时被移动到 %3：此前录制的文件现在在那里。录像将停止，直到该路径恢复。</translation>
    </message>
    <message>
        <source>The strategy name is too long to be stored, please use a shorter one</source>
        <translation>策略名称过长，无法保存，请使用较短的名称</translation>
    </message>
    <message>
        <source>The strategy is in the record, are you sure you want to delete it?</source>
        <translation>该策略正在录像，确定要删除吗？</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this strategy?</source>
        <translation>确定要删除该策略吗？</translation>
    </message>
    <message>
        <source>Please select the device you want to delete!</source>
        <translation>请选择要删除的设备！</translation>
    </message>
    <message>
        <source>This strategy has no video save path, so it records nothing: no drive had more than %1 GB free when it was made. Click &quot;Configuration&quot; to add a folder to record to.</source>
        <translation>此策略没有录像保存路径，因此不会录像：创建时没有剩余空间超过 %1 GB 的磁盘。请点击&quot;配置&quot;添加一个录像文件夹。</translation>
    </message>
    <message>
        <source>This strategy is switched on but was not started when the program started: none of its video save paths was there with at least %1 GB free. Free some space or click &quot;Configuration&quot; to choose another path, then click &quot;Start&quot;.</source>
        <translation>此策略已开启，但程序启动时未能开始录像：它的录像保存路径都不存在或剩余空间不足 %1 GB。请释放一些空间，或点击&quot;配置&quot;选择其他路径，然后点击&quot;开始&quot;。</translation>
    </message>
    <message>
        <source>Default Strategy</source>
        <translation>默认策略</translation>
    </message>
    <message>
        <source>The recording strategy &quot;%1&quot; could not be saved: the database refused it.</source>
        <translation>无法保存录像策略“%1”：数据库拒绝了此操作。</translation>
    </message>
    <message>
        <source>These recording strategies could not be saved: the database refused it: %1</source>
        <translation>以下录像策略无法保存：数据库拒绝了此操作：%1</translation>
    </message>
    <message>
        <source>The recording strategy &quot;%1&quot; could not be added: the database refused it.</source>
        <translation>无法添加录像策略“%1”：数据库拒绝了此操作。</translation>
    </message>
    <message>
        <source>The recording strategy &quot;%1&quot; could not be deleted: the database refused it.</source>
        <translation>无法删除录像策略“%1”：数据库拒绝了此操作。</translation>
    </message>
</context>
<context>
    <name>RecordStopText</name>
    <message>
        <source>its folder is a link or on another drive, not a folder of its own</source>
        <translation>其文件夹是一个链接或位于另一个驱动器上，不是它自己的文件夹</translation>
    </message>
    <message>
        <source>the file could not be created (%1)</source>
        <translation>无法创建文件（%1）</translation>
    </message>
    <message>
        <source>its stream is not playing yet</source>
        <translation>其视频流尚未开始播放</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>文件无法写入</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: %2. The file plays up to that moment.</source>
        <translation>%1 的录像已停止：%2。文件可播放到该时刻。</translation>
    </message>
    <message>
        <source>Recording of %1 could not start: %2. No file was written.</source>
        <translation>%1 的录像无法开始：%2。没有写入任何文件。</translation>
    </message>
    <message>
        <source>its folder was moved or removed</source>
        <translation>其文件夹已被移动或删除</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its folder was moved to another drive or removed while it was written, with the file written so far.</source>
        <translation>%1 的录像已停止：写入时其文件夹被移到另一个驱动器或被删除，已录制的文件也随之而去。</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its folder was moved or removed. The file is now at %2 and plays up to that moment.</source>
        <translation>%1 的录像已停止：其文件夹已被移动或删除。文件现在位于 %2，可播放到该时刻。</translation>
    </message>
</context>
<context>
    <name>RecordWnd</name>
    <message>
        <source>Recording of %1 stopped: it could not go on in a new file because %2. The file written so far is at %3.</source>
        <translation>%1 的录像已停止：无法在新文件中继续，因为%2。目前已写入的文件位于 %3。</translation>
    </message>
    <message>
        <source>the replay could not be recorded (error %1)</source>
        <translation>无法录制回放（错误 %1）</translation>
    </message>
    <message>
        <source>Choose a camera or a channel in the list to download its recordings</source>
        <translation>请在列表中选择摄像机或通道以下载其录像</translation>
    </message>
    <message>
        <source>This camera does not offer the download of its recordings</source>
        <translation>该摄像机不支持下载录像</translation>
    </message>
    <message>
        <source>The device&apos;s owner has not shared the download of its recordings with you</source>
        <translation>设备的主人未向您分享录像下载权限</translation>
    </message>
    <message>
        <source>The video is in %1 files:</source>
        <translation>录像分为 %1 个文件：</translation>
    </message>
    <message>
        <source>The download stalled and was stopped. Its files hold the video up to %1.</source>
        <translation>下载停滞，已停止。其文件包含截至 %1 的录像。</translation>
    </message>
    <message>
        <source>Download failed, please download again! The video downloaded so far is kept in:</source>
        <translation>下载失败，请重新下载！已下载的录像保存在：</translation>
    </message>
    <message>
        <source>Capture failed. %1</source>
        <translation>抓拍失败。%1</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Search device</source>
        <translation>搜索设备</translation>
    </message>
    <message>
        <source>Record Backup</source>
        <translation>录像备份</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Download Progress:</source>
        <translation>下载进度：</translation>
    </message>
    <message>
        <source>Start Download</source>
        <translation>开始下载</translation>
    </message>
    <message>
        <source>End Download</source>
        <translation>结束下载</translation>
    </message>
    <message>
        <source>Open Download</source>
        <translation>打开下载目录</translation>
    </message>
    <message>
        <source>Current Device:</source>
        <translation>当前设备：</translation>
    </message>
    <message>
        <source>Inquire</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Front end video</source>
        <translation>前端录像</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Timed video</source>
        <translation>定时录像</translation>
    </message>
    <message>
        <source>IO alarm</source>
        <translation>IO报警</translation>
    </message>
    <message>
        <source>Motion Detection</source>
        <translation>移动侦测</translation>
    </message>
    <message>
        <source>Audio and video</source>
        <translation>音视频</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub-stream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Frame skip</source>
        <translation>跳帧</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一个</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一个</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>multiple</source>
        <translation>倍速</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>synchronous replay</source>
        <translation>同步回放</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Ordinary</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Vehicle shape</source>
        <translation>车形</translation>
    </message>
    <message>
        <source>Human shape</source>
        <translation>人形</translation>
    </message>
    <message>
        <source>License plate</source>
        <translation>车牌</translation>
    </message>
    <message>
        <source>Human face</source>
        <translation>人脸</translation>
    </message>
    <message>
        <source>animal</source>
        <translation>动物</translation>
    </message>
    <message>
        <source>high altitude parabola</source>
        <translation>高空抛物</translation>
    </message>
    <message>
        <source>Ascending sort</source>
        <translation>升序</translation>
    </message>
    <message>
        <source>Descending sort</source>
        <translation>降序</translation>
    </message>
    <message>
        <source>Cloud sort</source>
        <translation>云端排序</translation>
    </message>
    <message>
        <source>Please select the device to operate</source>
        <translation>请选择要操作的设备</translation>
    </message>
    <message>
        <source>Video is downloading, please wait for the download to finish.</source>
        <translation>录像正在下载，请等待下载完成。</translation>
    </message>
    <message>
        <source>The device was deleted, its video download has stopped.</source>
        <translation>设备已删除，其录像下载已停止。</translation>
    </message>
    <message>
        <source>%1,not available for download</source>
        <translation>%1，不可下载</translation>
    </message>
    <message>
        <source>This device does not support downloading videos</source>
        <translation>该设备不支持下载录像</translation>
    </message>
    <message>
        <source>Start time can not be greater than the end time.</source>
        <translation>开始时间不能大于结束时间。</translation>
    </message>
    <message>
        <source>Cross-day download is not currently supported.</source>
        <translation>暂不支持跨天下载。</translation>
    </message>
    <message>
        <source>Stop playback and start downloading videos?</source>
        <translation>停止回放并开始下载录像？</translation>
    </message>
    <message>
        <source>Failed to log in to the device, please try again.</source>
        <translation>登录设备失败，请重试。</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>创建文件目录失败</translation>
    </message>
    <message>
        <source>Preparing download...</source>
        <translation>正在准备下载...</translation>
    </message>
    <message>
        <source>Start download</source>
        <translation>开始下载</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to download the video file![%1]</source>
        <translation>下载录像文件失败！[%1]</translation>
    </message>
    <message>
        <source>Failed to download the video file!</source>
        <translation>下载录像文件失败！</translation>
    </message>
    <message>
        <source>Download finished...</source>
        <translation>下载完成...</translation>
    </message>
    <message>
        <source>download is over</source>
        <translation>下载已结束</translation>
    </message>
    <message>
        <source>Download success!</source>
        <translation>下载成功！</translation>
    </message>
    <message>
        <source>There is no video in this time period.</source>
        <translation>该时间段内没有录像。</translation>
    </message>
    <message>
        <source>downloading...</source>
        <translation>下载中...</translation>
    </message>
    <message>
        <source>The download stalled and was stopped. The file holds the video up to %1.</source>
        <translation>下载停滞，已停止。文件包含截至 %1 的录像。</translation>
    </message>
    <message>
        <source>The recording from %1 to %2 is missing.</source>
        <translation>%1 至 %2 的录像缺失。</translation>
    </message>
    <message>
        <source>invalid device</source>
        <translation>无效设备</translation>
    </message>
    <message>
        <source>ONVIF devices do not support remote playback</source>
        <translation>ONVIF设备不支持远程回放</translation>
    </message>
    <message>
        <source>No video playback permission</source>
        <translation>无录像回放权限</translation>
    </message>
    <message>
        <source>Waking up the device...</source>
        <translation>正在唤醒设备...</translation>
    </message>
    <message>
        <source>Failed to wake up the device</source>
        <translation>唤醒设备失败</translation>
    </message>
    <message>
        <source>No record!</source>
        <translation>没有录像！</translation>
    </message>
    <message>
        <source>No remote permissions, the logged in user does not have corresponding remote permissions</source>
        <translation>无远程权限，当前登录用户没有相应的远程权限</translation>
    </message>
    <message>
        <source>The maximum number of connections has been reached</source>
        <translation>已达到最大连接数</translation>
    </message>
    <message>
        <source>Download failed, please download again!</source>
        <translation>下载失败，请重新下载！</translation>
    </message>
    <message>
        <source>The playback data has ended and the video has been broadcast to the last time / latest time of the video on that day</source>
        <translation>回放数据已结束，录像已播放到当天录像的最后时间</translation>
    </message>
    <message>
        <source>Failed to get playback data, locate and play a video at a certain time on a certain day, no video at that time and no video at subsequent times.</source>
        <translation>获取回放数据失败：定位到某天某时刻播放录像，该时刻及之后均无录像。</translation>
    </message>
    <message>
        <source>The total number of playback channels is full. The number of remote playback channels supported by the current NVR model has reached the upper limit.</source>
        <translation>回放通道总数已满，当前NVR型号支持的远程回放通道数已达上限。</translation>
    </message>
    <message>
        <source>The device support simultaneous playback channels number is full</source>
        <translation>设备支持的同时回放通道数已满</translation>
    </message>
    <message>
        <source>The current number of previews is full</source>
        <translation>当前预览路数已满</translation>
    </message>
    <message>
        <source>The device is not connected to a hard disk</source>
        <translation>设备未接入硬盘</translation>
    </message>
    <message>
        <source>Video is downloading, please stop downloading video first.</source>
        <translation>录像正在下载，请先停止下载录像。</translation>
    </message>
    <message>
        <source>Slow playback does not support recording</source>
        <translation>慢放不支持录像</translation>
    </message>
    <message>
        <source>Full screen display</source>
        <translation>全屏显示</translation>
    </message>
    <message>
        <source>Standard display</source>
        <translation>标准显示</translation>
    </message>
    <message>
        <source>The device could not be sent the playback command; the replay stays as it was.</source>
        <translation>无法向设备发送回放命令，回放保持原状。</translation>
    </message>
    <message>
        <source>The device did not move the replay to the chosen time; it plays on from where it is.</source>
        <translation>设备没有把回放移到所选时间；回放从当前位置继续。</translation>
    </message>
    <message>
        <source>Capture failed</source>
        <translation>抓图失败</translation>
    </message>
    <message>
        <source>Recording failed</source>
        <translation>录像失败</translation>
    </message>
    <message>
        <source>Download failed</source>
        <translation>下载失败</translation>
    </message>
    <message>
        <source>The recordings could not be read</source>
        <translation>无法读取录像</translation>
    </message>
    <message>
        <source>The recordings of this month could not be read</source>
        <translation>无法读取本月的录像</translation>
    </message>
    <message>
        <source>Download failed: the disk is full. Free some space and download again.</source>
        <translation>下载失败：磁盘已满。请释放空间后重新下载。</translation>
    </message>
    <message>
        <source>Download failed: the file could not be written. Download again.</source>
        <translation>下载失败：无法写入文件。请重新下载。</translation>
    </message>
    <message>
        <source>Replay failed, unknown reasons</source>
        <translation>回放失败，原因未知</translation>
    </message>
    <message>
        <source>Download failed: the folder of the file was moved to another drive or removed while it was written, with the file.</source>
        <translation>下载失败：文件所在的文件夹在写入时被移到另一个驱动器或被删除，文件也随之而去。</translation>
    </message>
    <message>
        <source>Download failed: the folder of the file was moved or removed. The file written so far is now at %1.</source>
        <translation>下载失败：文件所在的文件夹已被移动或删除。已下载的文件现在位于 %1。</translation>
    </message>
    <message>
        <source>Recording of %1 interrupted: its replay stopped. The file so far is saved; recording goes on in a new file when the replay plays again.</source>
        <translation>%1 的录像已中断：其回放已停止。目前的文件已保存；回放再次播放时，录像将在新文件中继续。</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its replay did not start again. No file was written.</source>
        <translation>%1 的录像已停止：其回放未能再次开始。未写入任何文件。</translation>
    </message>
    <message>
        <source>Recording of %1 stopped: its replay did not start again. The file written so far is at %2.</source>
        <translation>%1 的录像已停止：其回放未能再次开始。目前写入的文件位于 %2。</translation>
    </message>
    <message>
        <source>%1 is no longer there: its folder was moved to another drive or removed while it was written.</source>
        <translation>%1 已不在原处：写入时其文件夹被移到另一个驱动器或被删除。</translation>
    </message>
    <message>
        <source>prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Download stopped: no video written</source>
        <translation>下载已停止：未写入视频</translation>
    </message>
    <message>
        <source>Download stopped: video up to %1</source>
        <translation>下载已停止：视频截至 %1</translation>
    </message>
    <message>
        <source>Download failed: the file was removed while it was written.</source>
        <translation>下载失败：文件在写入时被删除。</translation>
    </message>
    <message>
        <source>No file holds video of the range.</source>
        <translation>没有文件包含该时间段的视频。</translation>
    </message>
    <message>
        <source>The video downloaded so far is kept in:</source>
        <translation>已下载的视频保存在：</translation>
    </message>
    <message>
        <source>The download stalled and was stopped. No file holds video of the range.</source>
        <translation>下载停滞，已停止。没有文件包含该时间段的视频。</translation>
    </message>
    <message>
        <source>A file that the program had set aside when it ended during an earlier removal or rename is back in its folder under another name (its own name is taken):</source>
        <translation>程序此前在删除或重命名时结束而暂存的文件已放回其文件夹，但换了一个名称（原名称已被占用）：</translation>
    </message>
</context>
<context>
    <name>RemoteCfg_UnavailableWidget</name>
    <message>
        <source>%1: this page is not available yet in this client.</source>
        <translation>%1：本客户端暂不支持此页面。</translation>
    </message>
</context>
<context>
    <name>RemoteCfg_Widget</name>
    <message>
        <source>The device did not answer.</source>
        <translation>设备没有应答。</translation>
    </message>
    <message>
        <source>The device refused the settings (error %1).</source>
        <translation>设备拒绝了该设置（错误 %1）。</translation>
    </message>
</context>
<context>
    <name>RemoteConfigSetting</name>
    <message>
        <source>Restarting the network, please wait...</source>
        <translation>正在重启网络，请稍候...</translation>
    </message>
    <message>
        <source>Factory reset succeed</source>
        <translation>恢复出厂成功</translation>
    </message>
    <message>
        <source>Factory reset failed(Failed to get the serial number)</source>
        <translation>恢复出厂失败（获取序列号失败）</translation>
    </message>
    <message>
        <source>Factory reset failed</source>
        <translation>恢复出厂失败</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Ethernet Setup</source>
        <translation>以太网设置</translation>
    </message>
    <message>
        <source>Network Status</source>
        <translation>网络状态</translation>
    </message>
    <message>
        <source>GB28181 Setup</source>
        <translation>GB28181设置</translation>
    </message>
    <message>
        <source>Cloudhost Config</source>
        <translation>云主机配置</translation>
    </message>
    <message>
        <source>MediaStream Setup</source>
        <translation>媒体流设置</translation>
    </message>
    <message>
        <source>Audio Encode</source>
        <translation>音频编码</translation>
    </message>
    <message>
        <source>Audio Capture</source>
        <translation>音频采集</translation>
    </message>
    <message>
        <source>Media Info</source>
        <translation>媒体信息</translation>
    </message>
    <message>
        <source>Picture Capture</source>
        <translation>图片抓拍</translation>
    </message>
    <message>
        <source>Privacy Mask</source>
        <translation>隐私遮挡</translation>
    </message>
    <message>
        <source>Time and Title</source>
        <translation>时间和标题</translation>
    </message>
    <message>
        <source>Video Encode</source>
        <translation>视频编码</translation>
    </message>
    <message>
        <source>Video Capture</source>
        <translation>视频采集</translation>
    </message>
    <message>
        <source>Light setting</source>
        <translation>灯光设置</translation>
    </message>
    <message>
        <source>Humanoid detection</source>
        <translation>人形检测</translation>
    </message>
    <message>
        <source>Face recognition</source>
        <translation>人脸识别</translation>
    </message>
    <message>
        <source>License Plate Recognition</source>
        <translation>车牌识别</translation>
    </message>
    <message>
        <source>High altitude parabola</source>
        <translation>高空抛物</translation>
    </message>
    <message>
        <source>Vehicle shape detection</source>
        <translation>车型检测</translation>
    </message>
    <message>
        <source>IO Input Alarm</source>
        <translation>IO输入报警</translation>
    </message>
    <message>
        <source>Motion Alarm</source>
        <translation>移动侦测报警</translation>
    </message>
    <message>
        <source>Account manage </source>
        <translation>账户管理 </translation>
    </message>
    <message>
        <source>Time Setup</source>
        <translation>时间设置</translation>
    </message>
    <message>
        <source>Devices Language</source>
        <translation>设备语言</translation>
    </message>
    <message>
        <source>Log Setup</source>
        <translation>日志设置</translation>
    </message>
    <message>
        <source>System Maintain</source>
        <translation>系统维护</translation>
    </message>
    <message>
        <source>Regular Maintain</source>
        <translation>定时维护</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Audio board input</source>
        <translation>音频板输入</translation>
    </message>
    <message>
        <source>Network Setup</source>
        <translation>网络设置</translation>
    </message>
    <message>
        <source>Media Setup</source>
        <translation>媒体设置</translation>
    </message>
    <message>
        <source>Smart Analyze</source>
        <translation>智能分析</translation>
    </message>
    <message>
        <source>System Setup</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>Hardware setup</source>
        <translation>硬件设置</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Remote Config</source>
        <translation>远程配置</translation>
    </message>
    <message>
        <source>Remote Config [Gun-Channel]</source>
        <translation>远程配置 [枪机通道]</translation>
    </message>
    <message>
        <source>Remote Config [Ball-Channel]</source>
        <translation>远程配置 [球机通道]</translation>
    </message>
    <message>
        <source>Get System Config Information...</source>
        <translation>正在获取系统配置信息...</translation>
    </message>
    <message>
        <source>it answered with error %1.</source>
        <translation>设备返回错误 %1。</translation>
    </message>
    <message>
        <source>its answer could not be understood.</source>
        <translation>无法解析设备的应答。</translation>
    </message>
    <message>
        <source>a list in its answer holds fewer entries than its count names.</source>
        <translation>设备应答中的某个列表条目少于其计数。</translation>
    </message>
    <message>
        <source>the count of a list in its answer is not a number.</source>
        <translation>其应答中某个列表的计数不是数字。</translation>
    </message>
    <message>
        <source>a setting in its answer that should be a number is not one.</source>
        <translation>其应答中某个应为数字的设置不是数字。</translation>
    </message>
    <message>
        <source>one of its time span lists holds more than %1 spans, more than this page can take.</source>
        <translation>其某个时间段列表含有超过 %1 个时段，超出本页可容纳的数量。</translation>
    </message>
    <message>
        <source>The settings could not be read from the device: %1</source>
        <translation>无法从设备读取设置：%1</translation>
    </message>
    <message>
        <source>The %1 could not be read from the device: %2</source>
        <translation>无法从设备读取%1：%2</translation>
    </message>
    <message>
        <source>network status</source>
        <translation>网络状态</translation>
    </message>
    <message>
        <source>cloud host settings</source>
        <translation>云主机设置</translation>
    </message>
    <message>
        <source>light board settings</source>
        <translation>灯板设置</translation>
    </message>
    <message>
        <source>IoT light settings</source>
        <translation>IoT 灯光设置</translation>
    </message>
    <message>
        <source>detection rules</source>
        <translation>检测规则</translation>
    </message>
    <message>
        <source>IoT alarm settings</source>
        <translation>IoT 报警设置</translation>
    </message>
    <message>
        <source>the device did not answer.</source>
        <translation>设备没有应答。</translation>
    </message>
    <message>
        <source>The network restart was not confirmed: %1</source>
        <translation>网络重启未得到确认：%1</translation>
    </message>
    <message>
        <source>the command could not be sent.</source>
        <translation>命令无法发送。</translation>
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
        <translation>调用预置点</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>Preset Point</source>
        <translation>预置点</translation>
    </message>
</context>
<context>
    <name>ST_IOAlarmCapture_Widget</name>
    <message>
        <source>IO Alarm Snap</source>
        <translation>IO报警抓拍</translation>
    </message>
    <message>
        <source>Capture Time(1-60)</source>
        <translation>抓拍时间(1-60)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>预抓拍时间(1-5)</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>上传到FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>发送到邮箱</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>尚未从设备读取录像配置</translation>
    </message>
</context>
<context>
    <name>ST_IOAlarmVideo_Widget</name>
    <message>
        <source>IO Alarm Record</source>
        <translation>IO报警录像</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>视频格式</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>媒体类型</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>预录时间(1-5)</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>录像时间(10-600)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>尚未从设备读取录像配置</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>上传到FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>发送到邮箱</translation>
    </message>
</context>
<context>
    <name>ST_MotionAlarmCapture_Widget</name>
    <message>
        <source>Motion Alarm Snap</source>
        <translation>移动侦测报警抓拍</translation>
    </message>
    <message>
        <source>Capture Time(1-60)</source>
        <translation>抓拍时间(1-60)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>预抓拍时间(1-5)</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>上传到FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>发送到邮箱</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>尚未从设备读取录像配置</translation>
    </message>
</context>
<context>
    <name>ST_MotionAlarmVideo_Widget</name>
    <message>
        <source>Motion Alarm Record</source>
        <translation>移动侦测报警录像</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>视频格式</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>媒体类型</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>预录时间(1-5)</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>录像时间(10-600)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>尚未从设备读取录像配置</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>上传到FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>发送到邮箱</translation>
    </message>
</context>
<context>
    <name>ST_OffNetCapture_Widget</name>
    <message>
        <source>Broken Network Snap</source>
        <translation>断网抓拍</translation>
    </message>
    <message>
        <source>Capture Time(0-60)</source>
        <translation>抓拍时间(0-60)</translation>
    </message>
    <message>
        <source>Second,0 means that the network automatically stops when it recovers</source>
        <translation>秒，0表示网络恢复时自动停止</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>预抓拍时间(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>尚未从设备读取录像配置</translation>
    </message>
</context>
<context>
    <name>ST_OffNetVideo_Widget</name>
    <message>
        <source>Broken Network Record</source>
        <translation>断网录像</translation>
    </message>
    <message>
        <source>Second,0 means that the network automatically stops when it recovers</source>
        <translation>秒，0表示网络恢复时自动停止</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>视频格式</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>媒体类型</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>预录时间(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>录像时间(10-600)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>尚未从设备读取录像配置</translation>
    </message>
</context>
<context>
    <name>ST_StoreSet_Widget</name>
    <message>
        <source>Storage Setting</source>
        <translation>存储设置</translation>
    </message>
    <message>
        <source>Local Storage</source>
        <translation>本地存储</translation>
    </message>
    <message>
        <source>Storage Media</source>
        <translation>存储介质</translation>
    </message>
    <message>
        <source>Storage Strategy</source>
        <translation>存储策略</translation>
    </message>
    <message>
        <source>Maximum Recording Time</source>
        <translation>最长录像时间</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>尚未从设备读取录像配置</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>ST_TimeVideo_Widget</name>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Everyday</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Schedule Record</source>
        <translation>计划录像</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>视频格式</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>媒体类型</translation>
    </message>
    <message>
        <source>Snap frequency(1-3600)</source>
        <translation>抓拍频率(1-3600)</translation>
    </message>
    <message>
        <source>Seconds per sheet</source>
        <translation>秒/张</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>上传到FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>发送到邮箱</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>时间段</translation>
    </message>
    <message>
        <source>From</source>
        <translation>从</translation>
    </message>
    <message>
        <source>To</source>
        <translation>至</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>尚未从设备读取录像配置</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>SY_Account_Widget</name>
    <message>
        <source>Account Manage</source>
        <translation>账户管理</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>User Group</source>
        <translation>用户组</translation>
    </message>
    <message>
        <source>User status</source>
        <translation>用户状态</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>添加用户</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>删除用户</translation>
    </message>
    <message>
        <source>Modify User</source>
        <translation>修改用户</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>确认密码</translation>
    </message>
    <message>
        <source>User Status</source>
        <translation>用户状态</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>The information added to the user is incomplete, please confirm!</source>
        <translation>添加的用户信息不完整，请确认！</translation>
    </message>
    <message>
        <source>The input user password is not consistent, please confirm!</source>
        <translation>输入的用户密码不一致，请确认！</translation>
    </message>
    <message>
        <source>The added user has already existed, please confirm!</source>
        <translation>添加的用户已存在，请确认！</translation>
    </message>
    <message>
        <source>The user name or password is too long, please confirm!</source>
        <translation>用户名或密码过长，请确认！</translation>
    </message>
    <message>
        <source>Please select the user to delete!</source>
        <translation>请选择要删除的用户！</translation>
    </message>
    <message>
        <source>Cannot delete your own user, please confirm!</source>
        <translation>不能删除当前登录用户，请确认！</translation>
    </message>
    <message>
        <source>Please select the user to edit!</source>
        <translation>请选择要编辑的用户！</translation>
    </message>
    <message>
        <source>The information modifyed to the user is incomplete, please confirm!</source>
        <translation>修改的用户信息不完整，请确认！</translation>
    </message>
    <message>
        <source>User does not exist, please confirm!</source>
        <translation>用户不存在，请确认！</translation>
    </message>
    <message>
        <source>Can&apos;t modify user [User Group] and [User Status], please confirm!</source>
        <translation>不能修改用户的[用户组]和[用户状态]，请确认！</translation>
    </message>
    <message>
        <source>The account list has not been read from the device, so nothing was changed.</source>
        <translation>尚未从设备读取账户列表，因此未做任何更改。</translation>
    </message>
</context>
<context>
    <name>SY_ClockTime_Widget</name>
    <message>
        <source>The clock was set; the time settings were not saved.</source>
        <translation>时钟已设置；时间设置未保存。</translation>
    </message>
    <message>
        <source>The clock was set; the time settings went unanswered and may or may not be in force.</source>
        <translation>时钟已设置；时间设置未获应答，可能已生效，也可能未生效。</translation>
    </message>
    <message>
        <source>Time Setup</source>
        <translation>时间设置</translation>
    </message>
    <message>
        <source>Update Mode</source>
        <translation>更新方式</translation>
    </message>
    <message>
        <source>Time Zone</source>
        <translation>时区</translation>
    </message>
    <message>
        <source>NTP Server IP</source>
        <translation>NTP服务器IP</translation>
    </message>
    <message>
        <source>NTP Server Port</source>
        <translation>NTP服务器端口</translation>
    </message>
    <message>
        <source>Refresh interval</source>
        <translation>刷新间隔</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Synchronize with the local time</source>
        <translation>与本地时间同步</translation>
    </message>
    <message>
        <source>Enable DST</source>
        <translation>启用夏令时</translation>
    </message>
    <message>
        <source>DST Start Datetime</source>
        <translation>夏令时开始时间</translation>
    </message>
    <message>
        <source>DST End Datetime</source>
        <translation>夏令时结束时间</translation>
    </message>
    <message>
        <source>DST Offset Time</source>
        <translation>夏令时偏移时间</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>SY_DevLanguage_Widget</name>
    <message>
        <source>Device language settings</source>
        <translation>设备语言设置</translation>
    </message>
    <message>
        <source>List of languages</source>
        <translation>语言列表</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>SY_Log_Widget</name>
    <message>
        <source>System Log Setup</source>
        <translation>系统日志设置</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>调试</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Statistic</source>
        <translation>统计</translation>
    </message>
    <message>
        <source>Common</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>All Type</source>
        <translation>所有类型</translation>
    </message>
    <message>
        <source>Output Log Type</source>
        <translation>输出日志类型</translation>
    </message>
    <message>
        <source>Save Days(7-30)</source>
        <translation>保存天数(7-30)</translation>
    </message>
    <message>
        <source>Storage Media</source>
        <translation>存储介质</translation>
    </message>
    <message>
        <source>Storage Strategy</source>
        <translation>存储策略</translation>
    </message>
    <message>
        <source>Auto Backup</source>
        <translation>自动备份</translation>
    </message>
    <message>
        <source>Backup Type</source>
        <translation>备份方式</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>SY_SystemMaintain_Widget</name>
    <message>
        <source>The parameters were restored to the factory settings; the hardware defaults were not.</source>
        <translation>参数已恢复为出厂设置；硬件默认值未恢复。</translation>
    </message>
    <message>
        <source>The parameters were restored to the factory settings; the hardware defaults went unanswered and may or may not have been restored.</source>
        <translation>参数已恢复为出厂设置；硬件默认值未获应答，可能已恢复，也可能未恢复。</translation>
    </message>
    <message>
        <source>SimpleRecovery</source>
        <translation>简单恢复</translation>
    </message>
    <message>
        <source>Simply restore device parameters(Retain the binding relationship, save Ethernet and password config)</source>
        <translation>简单恢复设备参数（保留绑定关系，保存以太网和密码配置）</translation>
    </message>
    <message>
        <source>Simply restore device parameters(save Ethernet and password config)</source>
        <translation>简单恢复设备参数（保存以太网和密码配置）</translation>
    </message>
    <message>
        <source>FullRecovery</source>
        <translation>完全恢复</translation>
    </message>
    <message>
        <source>Completely restore device parameters to factory settings</source>
        <translation>将设备参数完全恢复为出厂设置</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>HWDefRecovery</source>
        <translation>HWDefRecovery</translation>
    </message>
    <message>
        <source>Hardware default values recovery</source>
        <translation>恢复硬件默认值</translation>
    </message>
    <message>
        <source>(Do not operate without professional)</source>
        <translation>（非专业人员请勿操作）</translation>
    </message>
    <message>
        <source>SystemMaintain</source>
        <translation>系统维护</translation>
    </message>
    <message>
        <source>Factory hardware restored</source>
        <translation>已恢复出厂硬件参数</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
    <message>
        <source>Reseting...</source>
        <translation>恢复中...</translation>
    </message>
    <message>
        <source>dev contain humanface and licesplate funcode, please confirm</source>
        <translation>设备包含人脸和车牌功能码，请确认</translation>
    </message>
    <message>
        <source>dev contain humanface funcode, please confirm</source>
        <translation>设备包含人脸功能码，请确认</translation>
    </message>
    <message>
        <source>dev contain licesplate funcode, please confirm</source>
        <translation>设备包含车牌功能码，请确认</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Restore the device&apos;s settings (network and accounts kept) and restart it?</source>
        <translation>恢复设备的设置（保留网络和账户）并重启设备？</translation>
    </message>
    <message>
        <source>Restore every setting of the device to its factory values and restart it?</source>
        <translation>将设备的所有设置恢复为出厂值并重启设备？</translation>
    </message>
    <message>
        <source>Restart the device now?</source>
        <translation>立即重启设备？</translation>
    </message>
    <message>
        <source>The factory reset was not confirmed: %1</source>
        <translation>恢复出厂设置未得到确认：%1</translation>
    </message>
    <message>
        <source>the device did not answer.</source>
        <translation>设备没有应答。</translation>
    </message>
    <message>
        <source>the command could not be sent.</source>
        <translation>命令无法发送。</translation>
    </message>
</context>
<context>
    <name>SY_TimeMaintain_Widget</name>
    <message>
        <source>Regular maintenance</source>
        <translation>定时维护</translation>
    </message>
    <message>
        <source>Maintenance Date</source>
        <translation>维护日期</translation>
    </message>
    <message>
        <source>Maintenance Time</source>
        <translation>维护时间</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Please select the maintenance date</source>
        <translation>请选择维护日期</translation>
    </message>
    <message>
        <source>Configuration failure</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Successe</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Configuration successe</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>SY_VersionInfor_Widget</name>
    <message>
        <source>Mic</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Line-In</source>
        <translation>线路输入</translation>
    </message>
    <message>
        <source>Normal infraredlight and pwm whitelight</source>
        <translation>普通红外灯和PWM白光灯</translation>
    </message>
    <message>
        <source>Normal infraredlight</source>
        <translation>普通红外灯</translation>
    </message>
    <message>
        <source>PWM white light board</source>
        <translation>PWM白光灯板</translation>
    </message>
    <message>
        <source>PWM Infrared Light Board</source>
        <translation>PWM红外灯板</translation>
    </message>
    <message>
        <source>PWM infrared and white light board</source>
        <translation>PWM红外和白光灯板</translation>
    </message>
    <message>
        <source>No light board</source>
        <translation>无灯板</translation>
    </message>
    <message>
        <source>Passive infrared light board</source>
        <translation>被动红外灯板</translation>
    </message>
    <message>
        <source>PWM Warm Light Board</source>
        <translation>PWM暖光灯板</translation>
    </message>
    <message>
        <source>PWM infrared warm light board</source>
        <translation>PWM红外暖光灯板</translation>
    </message>
    <message>
        <source>PWM infrared white light board</source>
        <translation>PWM红外白光灯板</translation>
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
        <translation>庭院灯功能码</translation>
    </message>
    <message>
        <source>model change code</source>
        <translation>机型转换功能码</translation>
    </message>
    <message>
        <source>6MP model change code</source>
        <translation>6MP机型转换功能码</translation>
    </message>
    <message>
        <source>System Info</source>
        <translation>系统信息</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Kernel Version</source>
        <translation>内核版本</translation>
    </message>
    <message>
        <source>File System Version</source>
        <translation>文件系统版本</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Hardware Info</source>
        <translation>硬件信息</translation>
    </message>
    <message>
        <source>Audio configuration</source>
        <translation>音频配置</translation>
    </message>
    <message>
        <source>Light board type</source>
        <translation>灯板类型</translation>
    </message>
    <message>
        <source>Light board brightness</source>
        <translation>灯板亮度</translation>
    </message>
    <message>
        <source>Version Information</source>
        <translation>版本信息</translation>
    </message>
    <message>
        <source>Function code Info</source>
        <translation>功能码信息</translation>
    </message>
    <message>
        <source>Authorized Function code</source>
        <translation>已授权功能码</translation>
    </message>
    <message>
        <source>Support Function Code</source>
        <translation>支持的功能码</translation>
    </message>
    <message>
        <source>function code</source>
        <translation>功能码</translation>
    </message>
    <message>
        <source>File system version has been copied to clipboard.</source>
        <translation>文件系统版本已复制到剪贴板。</translation>
    </message>
    <message>
        <source>Serial number has been copied to clipboard.</source>
        <translation>序列号已复制到剪贴板。</translation>
    </message>
</context>
<context>
    <name>SaveWaiting</name>
    <message>
        <source>Saving…</source>
        <translation>正在保存…</translation>
    </message>
</context>
<context>
    <name>SimpleDeviceTree</name>
    <message>
        <source>Local Device</source>
        <translation>本地设备</translation>
    </message>
    <message>
        <source>Cloud Device</source>
        <translation>云设备</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>通道%1</translation>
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
    <name>SnapshotFailure</name>
    <message>
        <source>There is no picture to capture yet.</source>
        <translation>还没有可抓拍的画面。</translation>
    </message>
    <message>
        <source>The picture folder does not exist.</source>
        <translation>图片文件夹不存在。</translation>
    </message>
    <message>
        <source>The picture folder cannot be written to.</source>
        <translation>无法写入图片文件夹。</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>磁盘已满。</translation>
    </message>
    <message>
        <source>The picture could not be written.</source>
        <translation>无法写入图片。</translation>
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
        <translation>文件 %1 不是本程序的数据库。它保持原样。
请将其移走（程序随后以新数据库启动）或将数据库放到该位置，然后选择“重试”。</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened: %2 has other names too (a hard link of another file). It is left as it is.
Put a copy of its own in its place (or remove the other names), then choose Retry.</source>
        <translation>无法打开数据库 %1：%2 还有其他名称（另一个文件的硬链接）。它保持原样。
请在其位置放一份独立的副本（或删除其他名称），然后选择“重试”。</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened: %2 is a symbolic link. It is left as it is, and so is what it leads to.
Put the database itself in place of the link (or remove the link), then choose Retry.</source>
        <translation>无法打开数据库 %1：%2 是一个符号链接。它保持原样，它指向的文件也保持原样。
请用数据库本身替换该链接（或删除该链接），然后选择“重试”。</translation>
    </message>
    <message>
        <source>The disk that holds the data folder %1 is full (%2 KB free).
Settings, database changes and the log are not saved until some space is freed on it.</source>
        <translation>数据文件夹 %1 所在的磁盘已满（剩余 %2 KB）。
在磁盘上腾出空间之前，设置、数据库的更改和日志都不会被保存。</translation>
    </message>
    <message>
        <source>Disk Full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>The disk that holds the data folder %1 is full (%2 KB free).
The program starts, but its settings, the database and the log cannot be saved until some space is freed on it: changes made meanwhile may be lost.</source>
        <translation>数据文件夹 %1 所在的磁盘已满（剩余 %2 KB）。
程序会启动，但在磁盘上腾出空间之前，它的设置、数据库和日志都无法保存：在此期间所做的更改可能会丢失。</translation>
    </message>
    <message>
        <source>last user name</source>
        <translation>上次登录的用户名</translation>
    </message>
    <message>
        <source>manual recording folder</source>
        <translation>手动录像文件夹</translation>
    </message>
    <message>
        <source>snapshot folder</source>
        <translation>抓图文件夹</translation>
    </message>
    <message>
        <source>recording folder</source>
        <translation>录像文件夹</translation>
    </message>
    <message>
        <source>language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>render mode</source>
        <translation>渲染模式</translation>
    </message>
    <message>
        <source>play mode</source>
        <translation>播放模式</translation>
    </message>
    <message>
        <source>hardware decoding</source>
        <translation>硬件解码</translation>
    </message>
    <message>
        <source>NVR playback frames</source>
        <translation>NVR 回放帧</translation>
    </message>
    <message>
        <source>hang-up reminder</source>
        <translation>挂起提醒</translation>
    </message>
    <message>
        <source>time synchronisation</source>
        <translation>时间同步</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>Startup Failed</source>
        <translation>启动失败</translation>
    </message>
    <message>
        <source>The data folder cannot be created or written: %1.
Set KALMORA_HOME to a folder you can write, or correct the folder&apos;s permissions.</source>
        <translation>无法创建或写入数据文件夹：%1。
请将 KALMORA_HOME 设为可写入的文件夹，或修正该文件夹的权限。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>These folders cannot be created or written:
%1
The program starts, but the snapshots, downloads and recordings it keeps there are not saved until the folders can be used. Choose other folders in the system settings, or correct the folders&apos; permissions.</source>
        <translation>无法创建或写入以下文件夹：
%1
程序照常启动，但在这些文件夹可以使用之前，程序保存在其中的截图、下载和录像都无法保存。请在系统设置中选择其他文件夹，或更正这些文件夹的权限。</translation>
    </message>
    <message>
        <source>The lock folder %1 cannot be used: %2.
Without it the program cannot make sure that it runs only once.</source>
        <translation>无法使用锁文件夹 %1：%2。
没有它，程序无法确保只运行一个实例。</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be used: %2.
Without it the program cannot make sure that it runs only once.</source>
        <translation>无法使用锁文件 %1：%2。
没有它，程序无法确保只运行一个实例。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The database %1 is locked by another program.
Close the program that holds it (a backup tool, for example), then choose Retry.</source>
        <translation>数据库 %1 被其他程序锁定。
请关闭占用它的程序（例如备份工具），然后选择“重试”。</translation>
    </message>
    <message>
        <source>The database %1 cannot be written: the file or its folder is read-only.
Make it writable, then choose Retry.</source>
        <translation>数据库 %1 无法写入：文件或其所在文件夹为只读。
请使其可写，然后选择“重试”。</translation>
    </message>
    <message>
        <source>The database %1 is damaged and cannot be read. It is left as it is.
Restore it from a backup and choose Retry, or start with a new database (the damaged file is kept beside it).</source>
        <translation>数据库 %1 已损坏，无法读取。该文件保持原样。
请从备份恢复后选择“重试”，或使用新数据库启动（损坏的文件会保留在旁边）。</translation>
    </message>
    <message>
        <source>The database %1 was written by a newer version of the program and cannot be read by this one.
Start the newer version, or start with a new database (the file is kept beside it).</source>
        <translation>数据库 %1 由更新版本的程序写入，此版本无法读取。
请启动更新的版本，或使用新数据库启动（原文件会保留在旁边）。</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened (error %2).</source>
        <translation>无法打开数据库 %1（错误 %2）。</translation>
    </message>
    <message>
        <source>Database Problem</source>
        <translation>数据库问题</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>New Database</source>
        <translation>新建数据库</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Settings Repaired</source>
        <translation>设置已修复</translation>
    </message>
    <message>
        <source>Some stored settings were damaged and have been put back to their defaults: %1.
All other settings are kept.</source>
        <translation>部分已保存的设置已损坏，已恢复为默认值：%1。
其他设置均已保留。</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>它是一个符号链接</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>它不是文件夹</translation>
    </message>
    <message>
        <source>other users have access to it</source>
        <translation>其他用户可以访问它</translation>
    </message>
    <message>
        <source>it is not an absolute path</source>
        <translation>它不是绝对路径</translation>
    </message>
    <message>
        <source>it cannot be written</source>
        <translation>它无法写入</translation>
    </message>
    <message>
        <source>it belongs to another user (uid %1)</source>
        <translation>它属于另一个用户（uid %1）</translation>
    </message>
    <message>
        <source>a part of the path is a file, not a folder</source>
        <translation>路径中的某一部分是文件，而不是文件夹</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>权限不足</translation>
    </message>
    <message>
        <source>the operation is not permitted</source>
        <translation>不允许此操作</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>文件系统为只读</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>磁盘已满</translation>
    </message>
    <message>
        <source>a part of the path does not exist</source>
        <translation>路径中的某一部分不存在</translation>
    </message>
    <message>
        <source>a file of that name is in the way</source>
        <translation>已有同名文件</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>它是一个文件夹</translation>
    </message>
    <message>
        <source>it is a symbolic link, or the path holds too many of them</source>
        <translation>它是一个符号链接，或路径中的符号链接过多</translation>
    </message>
    <message>
        <source>it is not a file</source>
        <translation>它不是文件</translation>
    </message>
    <message>
        <source>The database %1 cannot be opened: the disk that holds it is full.
Free some space on it, then choose Retry.</source>
        <translation>无法打开数据库 %1：它所在的磁盘已满。
请释放该磁盘上的一些空间，然后选择“重试”。</translation>
    </message>
    <message>
        <source>The database %1 cannot be read or written: the system refused it (a disk error, or a limit on the size of files).
Check the disk that holds it, then choose Retry.</source>
        <translation>无法读取或写入数据库 %1：系统拒绝了该操作（磁盘错误，或文件大小受到限制）。
请检查其所在的磁盘，然后选择“重试”。</translation>
    </message>
    <message>
        <source>Settings File Problem</source>
        <translation>设置文件问题</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be used: %2.
The program starts with the defaults of the settings it holds, and changes to them are not saved until the file can be used.</source>
        <translation>无法使用设置文件 %1：%2。
程序将以其中各项设置的默认值启动，在该文件可以使用之前，对这些设置的更改不会被保存。</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged: some of its lines cannot be read.
The settings that can be read are kept. A copy of the damaged file is kept as %2.</source>
        <translation>设置文件 %1 已损坏：其中部分行无法读取。
可以读取的设置均已保留。损坏文件的副本已保存为 %2。</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged: some of its lines cannot be read.
The settings that can be read are kept. No copy of the damaged file could be kept: %2.</source>
        <translation>设置文件 %1 已损坏：其中部分行无法读取。
可以读取的设置均已保留。无法保存损坏文件的副本：%2。</translation>
    </message>
    <message>
        <source>Folder Problem</source>
        <translation>文件夹问题</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created or written: %2.
The program starts, but the snapshots, downloads and recordings it keeps there are not saved until the folder can be used. Choose another folder in the system settings, or correct the folder&apos;s permissions.</source>
        <translation>无法创建或写入文件夹 %1：%2。
程序照常启动，但在该文件夹可以使用之前，程序保存在其中的截图、下载和录像都无法保存。请在系统设置中选择其他文件夹，或更正该文件夹的权限。</translation>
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
        <translation>图片</translation>
    </message>
    <message>
        <source>Control panel</source>
        <translation>控制面板</translation>
    </message>
</context>
<context>
    <name>UniversalListSelectorDialog</name>
    <message>
        <source>Strategy Choice</source>
        <translation>策略选择</translation>
    </message>
    <message>
        <source>Please select a strategy:</source>
        <translation>请选择策略：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>UnreadRowsNotice</name>
    <message>
        <source>Some stored entries could not be read. They are not shown and are kept as they are until you delete or replace them.</source>
        <translation>部分已保存的条目无法读取。它们不会显示，并保持原样，直到您删除或替换它们。</translation>
    </message>
    <message>
        <source>Devices: %1</source>
        <translation>设备：%1</translation>
    </message>
    <message>
        <source>Recording strategies: %1</source>
        <translation>录像策略：%1</translation>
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
        <translation>更新内容：</translation>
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
        <translation>发现新版本</translation>
    </message>
    <message>
        <source>&lt;u&gt;Ignore this version and do not remind again&lt;/u&gt;</source>
        <translation>&lt;u&gt;忽略此版本，不再提醒&lt;/u&gt;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Upgrade now</source>
        <translation>立即升级</translation>
    </message>
    <message>
        <source>version:</source>
        <translation>版本：</translation>
    </message>
</context>
<context>
    <name>UpgradeFiles</name>
    <message>
        <source>the file is missing</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>it is a Windows installer</source>
        <translation>这是Windows安装程序</translation>
    </message>
    <message>
        <source>starting downloaded installers is turned off</source>
        <translation>已关闭启动下载的安装程序</translation>
    </message>
    <message>
        <source>the file is not executable</source>
        <translation>文件不可执行</translation>
    </message>
</context>
<context>
    <name>VideoForm</name>
    <message>
        <source>the stream could not be recorded (error %1)</source>
        <translation>无法录制该视频流（错误 %1）</translation>
    </message>
    <message>
        <source>Synchronizing system time...</source>
        <translation>正在同步系统时间...</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>同步系统时间失败</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>同步时间成功</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>设备未及时响应</translation>
    </message>
    <message>
        <source>The device refused the time (error %1).</source>
        <translation>设备拒绝了该时间（错误 %1）。</translation>
    </message>
    <message>
        <source>Recording of %1 ended without a file: no picture to record came from the device.</source>
        <translation>%1 的录像结束时没有生成文件：设备没有传来可录制的画面。</translation>
    </message>
    <message>
        <source>Too many requests are waiting for the cloud; this one was not sent.</source>
        <translation>等待发往云端的请求过多；此请求未发送。</translation>
    </message>
    <message>
        <source>The device has not answered the last intercom request yet; please try again in a moment.</source>
        <translation>设备尚未应答上一次对讲请求，请稍后再试。</translation>
    </message>
    <message>
        <source>the device refused to open the stream; it is asked again</source>
        <translation>设备拒绝打开视频流，正在重新请求</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The device does not support audio!</source>
        <translation>该设备不支持音频！</translation>
    </message>
    <message>
        <source>No sound output device: the sound cannot be played.</source>
        <translation>没有声音输出设备，无法播放声音。</translation>
    </message>
    <message>
        <source>No intercom permission</source>
        <translation>无对讲权限</translation>
    </message>
    <message>
        <source>The device does not support intercom!</source>
        <translation>该设备不支持对讲！</translation>
    </message>
    <message>
        <source>Enable talkback failure!</source>
        <translation>开启对讲失败！</translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation>关闭对讲失败！</translation>
    </message>
    <message>
        <source>Failed to open the talkback!</source>
        <translation>开启对讲失败！</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>创建文件目录失败</translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation>录像时间过短，请在10秒后再停止</translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation>设备唤醒失败</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>it could not be started again after the device came back</source>
        <translation>设备恢复后无法重新开始录像</translation>
    </message>
    <message>
        <source>Recording interrupted: the device is offline. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>录像已中断：设备离线。已录制的文件已保存；设备恢复后将在新文件中继续录像。</translation>
    </message>
    <message>
        <source>Recording interrupted: the connection to the device was lost. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>录像已中断：与设备的连接已断开。已录制的文件已保存；设备恢复后将在新文件中继续录像。</translation>
    </message>
    <message>
        <source>Recording interrupted: no picture comes from the device. The file so far is saved; recording goes on in a new file when pictures come back.</source>
        <translation>录像已中断：设备没有传来画面。已录制的文件已保存；画面恢复后将在新文件中继续录像。</translation>
    </message>
</context>
<context>
    <name>VideoFormConsole</name>
    <message>
        <source>Drive away</source>
        <translation>驱离</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Intercom</source>
        <translation>对讲</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>声音</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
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
        <translation>无法录制该视频流（错误 %1）</translation>
    </message>
    <message>
        <source>Synchronizing system time...</source>
        <translation>正在同步系统时间...</translation>
    </message>
    <message>
        <source>Synchronization system time failed</source>
        <translation>同步系统时间失败</translation>
    </message>
    <message>
        <source>Successful synchronization time</source>
        <translation>同步时间成功</translation>
    </message>
    <message>
        <source>The device did not answer in time</source>
        <translation>设备未及时响应</translation>
    </message>
    <message>
        <source>The device refused the time (error %1).</source>
        <translation>设备拒绝了该时间（错误 %1）。</translation>
    </message>
    <message>
        <source>Recording of %1 ended without a file: no picture to record came from the device.</source>
        <translation>%1 的录像结束时没有生成文件：设备没有传来可录制的画面。</translation>
    </message>
    <message>
        <source>Too many requests are waiting for the cloud; this one was not sent.</source>
        <translation>等待发往云端的请求过多；此请求未发送。</translation>
    </message>
    <message>
        <source>The device has not answered the last intercom request yet; please try again in a moment.</source>
        <translation>设备尚未应答上一次对讲请求，请稍后再试。</translation>
    </message>
    <message>
        <source>the device refused to open the stream; it is asked again</source>
        <translation>设备拒绝打开视频流，正在重新请求</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The device does not support audio!</source>
        <translation>该设备不支持音频！</translation>
    </message>
    <message>
        <source>No sound output device: the sound cannot be played.</source>
        <translation>没有声音输出设备，无法播放声音。</translation>
    </message>
    <message>
        <source>No intercom permission</source>
        <translation>无对讲权限</translation>
    </message>
    <message>
        <source>The device does not support intercom!</source>
        <translation>该设备不支持对讲！</translation>
    </message>
    <message>
        <source>Enable talkback failure!</source>
        <translation>开启对讲失败！</translation>
    </message>
    <message>
        <source>Close the talkback failed!</source>
        <translation>关闭对讲失败！</translation>
    </message>
    <message>
        <source>Failed to open the talkback!</source>
        <translation>开启对讲失败！</translation>
    </message>
    <message>
        <source>Failed to create file directory</source>
        <translation>创建文件目录失败</translation>
    </message>
    <message>
        <source>The recording time is too short. Please stop after 10 seconds</source>
        <translation>录像时间过短，请在10秒后再停止</translation>
    </message>
    <message>
        <source>Device wake up failure</source>
        <translation>设备唤醒失败</translation>
    </message>
    <message>
        <source>it could not be started again after the device came back</source>
        <translation>设备恢复后无法重新开始录像</translation>
    </message>
    <message>
        <source>Recording interrupted: the device is offline. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>录像已中断：设备离线。已录制的文件已保存；设备恢复后将在新文件中继续录像。</translation>
    </message>
    <message>
        <source>Recording interrupted: the connection to the device was lost. The file so far is saved; recording goes on in a new file when the device is back.</source>
        <translation>录像已中断：与设备的连接已断开。已录制的文件已保存；设备恢复后将在新文件中继续录像。</translation>
    </message>
    <message>
        <source>Recording interrupted: no picture comes from the device. The file so far is saved; recording goes on in a new file when pictures come back.</source>
        <translation>录像已中断：设备没有传来画面。已录制的文件已保存；画面恢复后将在新文件中继续录像。</translation>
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
        <translation>1. 手机号注册（输入手机号）；</translation>
    </message>
    <message>
        <source>2. Email registration (enter email);</source>
        <translation>2. 邮箱注册（输入邮箱）；</translation>
    </message>
    <message>
        <source>3. WeChat registration (enter the user name, log in to Kalmora APP through WeChat and click [My] to view the user name, enter the account management to set the password);</source>
        <translation>3. 微信注册（输入用户名：通过微信登录Kalmora APP，点击【我的】查看用户名，进入账号管理设置密码）；</translation>
    </message>
    <message>
        <source>ViewHelpDlg</source>
        <translation>ViewHelpDlg</translation>
    </message>
    <message>
        <source>Account registered through Kalmora APP:</source>
        <translation>通过Kalmora APP注册的账号：</translation>
    </message>
    <message>
        <source>Cloud platform registration account</source>
        <translation>云平台注册账号</translation>
    </message>
</context>
<context>
    <name>WatchPresetDlg</name>
    <message>
        <source>The camera did not report its watch position.</source>
        <translation>摄像机未返回其看守位。</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>获取</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>preset set</source>
        <translation>设置预置点</translation>
    </message>
    <message>
        <source>Preset point</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>watch postion</source>
        <translation>看守位</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>please select a preset point</source>
        <translation>请选择预置点</translation>
    </message>
</context>
<context>
    <name>WebSocketClient</name>
    <message>
        <source>websocket disconnected,modify failed</source>
        <translation>websocket已断开，修改失败</translation>
    </message>
    <message>
        <source>no answer in time,modify failed</source>
        <translation>未及时响应，修改失败</translation>
    </message>
    <message>
        <source>websocket invalid,modify failed</source>
        <translation>websocket无效，修改失败</translation>
    </message>
    <message>
        <source>unknown error(%1),modify failed</source>
        <translation>未知错误(%1)，修改失败</translation>
    </message>
</context>
<context>
    <name>ZEL_Wait_Widge</name>
    <message>
        <source>Get System Config Information...</source>
        <translation>正在获取系统配置信息...</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>ptzui</name>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The device has been removed.</source>
        <translation>设备已被移除。</translation>
    </message>
    <message>
        <source>The camera&apos;s answer could not be read; the change is not confirmed.</source>
        <translation>无法读取摄像机的应答，更改未得到确认。</translation>
    </message>
    <message>
        <source>The camera did not send its settings back; the change is not confirmed.</source>
        <translation>摄像机没有回传其设置，更改未得到确认。</translation>
    </message>
    <message>
        <source>The camera did not answer; the change is not confirmed.</source>
        <translation>摄像机没有应答，更改未得到确认。</translation>
    </message>
    <message>
        <source>The command could not be sent to the camera.</source>
        <translation>无法将命令发送到摄像机。</translation>
    </message>
    <message>
        <source>Please wait for the camera&apos;s answer.</source>
        <translation>请等待摄像机的应答。</translation>
    </message>
</context>
<context>
    <name>recordAddDevicesDlg</name>
    <message>
        <source>Add Record Device</source>
        <translation>添加录像设备</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Hold down the CTRL key to select more, press CTRL+A to select all.</source>
        <translation>按住CTRL键可多选，按CTRL+A全选。</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Only 20 devices are allowed to be added to a single strategy</source>
        <translation>单个策略最多允许添加20台设备</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The other strategy have been added!</source>
        <translation>已添加到其他策略！</translation>
    </message>
    <message>
        <source>: the device ID is too long to record</source>
        <translation>：设备ID过长，无法录像</translation>
    </message>
    <message>
        <source>Add Patrol Device</source>
        <translation>添加轮巡设备</translation>
    </message>
</context>
<context>
    <name>recordAdvanceConfigDlg</name>
    <message>
        <source>%1: the path is too long to be a video save path</source>
        <translation>%1：路径过长，不能作为录像保存路径</translation>
    </message>
    <message>
        <source>This folder is not one of the drives offered now. The strategy records into it while it is ticked.</source>
        <translation>此文件夹不是当前提供的磁盘之一。勾选时，策略会录像到此文件夹。</translation>
    </message>
    <message>
        <source>Not among the drives offered now; the strategy records into a ticked one:</source>
        <translation>不在当前提供的磁盘中；策略会录像到已勾选的文件夹：</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Advanced Configuration</source>
        <translation>高级配置</translation>
    </message>
    <message>
        <source>Save Policy</source>
        <translation>保存策略</translation>
    </message>
    <message>
        <source>Delete the old video when it&apos;s full</source>
        <translation>存满时删除旧录像</translation>
    </message>
    <message>
        <source>Stop the video when it&apos;s full</source>
        <translation>存满时停止录像</translation>
    </message>
    <message>
        <source> File config</source>
        <translation> 文件配置</translation>
    </message>
    <message>
        <source>Single File time</source>
        <translation>单个文件时长</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Stream type</source>
        <translation>码流类型</translation>
    </message>
    <message>
        <source>Record Audio</source>
        <translation>录制音频</translation>
    </message>
    <message>
        <source>Save path</source>
        <translation>保存路径</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please add at least one video save path</source>
        <translation>请至少添加一个录像保存路径</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>st::AlarmSnapForm</name>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>预抓拍时间(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>上传到FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>发送到邮箱</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>尚未从设备读取录像配置</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
    </message>
</context>
<context>
    <name>st::AlarmVideoForm</name>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Video Format</source>
        <translation>视频格式</translation>
    </message>
    <message>
        <source>Media Type</source>
        <translation>媒体类型</translation>
    </message>
    <message>
        <source>Precapture Time(1-5)</source>
        <translation>预录时间(1-5)</translation>
    </message>
    <message>
        <source>Second(s)</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Record Time(10-600)</source>
        <translation>录像时间(10-600)</translation>
    </message>
    <message>
        <source>Upload To FTP</source>
        <translation>上传到FTP</translation>
    </message>
    <message>
        <source>Send To Email</source>
        <translation>发送到邮箱</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The recording configuration has not been read from the device yet</source>
        <translation>尚未从设备读取录像配置</translation>
    </message>
    <message>
        <source>Configuration failed</source>
        <translation>配置失败</translation>
    </message>
    <message>
        <source>Configuration successful</source>
        <translation>配置成功</translation>
    </message>
</context>
</TS>
