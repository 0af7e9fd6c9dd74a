<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>ClipvaneStart</name>
    <message>
        <location filename="../main.cpp" line="23"/>
        <source>Clipvane cannot start: the folder for its settings, logs and exports cannot be used.
%1</source>
        <translation>Clipvane 无法启动：存放其设置、日志和导出文件的文件夹无法使用。
%1</translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <source>HelpDialog</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Instructions for use:

1. Select the recording data directory and wait for the initialization to complete (preconditions for all operations)

2. Select the export save directory

3. Clip or manually set the export start time and end time, click to start exporting, and export the MP4 file

4. Click the date with the red dot in the calendar to start playing automatically

5. On the timeline, you can click the left mouse button to select the playback time, press and drag the left mouse button to select the time, and the scroll wheel can zoom in and out of the timeline. When the mouse moves and hovers, the time at the hovering place is displayed.

6. After clicking the clip, press the right mouse button and drag to select the export time interval. When it is close to the left and right edges of the clip area, the mouse style will change. Click the clip again to cancel the clip rendering, change the date to play, and automatically cancel the clip rendering. After starting the export , cancel clip rendering

7. Change the date to play, it will be automatically synchronized to the export start time and end time

8. Different log printing levels in the system settings will print different levels of logs. The higher the level, the more logs will be printed.

9. The default export directory in the system settings will be synchronized to the export save directory of the main interface every time the tool is started</source>
        <translation>
 使用说明：

1.选择录像数据目录，等待初始化完成（所有操作的前提条件）

2.选择导出保存目录

3.剪辑或手动设置导出开始时间和结束时间，点击开始导出，导出MP4文件

4.点击日历中带红点的日期，自动开始播放

5.时间轴可以鼠标左键单击选择播放时间，可鼠标左键按下拖动选择时间，可滚轮放大缩小时间轴，鼠标移动悬停时，显示悬停处的时间

6.点击剪辑后，鼠标右键按下拖动选择导出时间区间，靠近剪辑区域左右边缘时，鼠标样式会改变，再次点击剪辑，可取消剪辑渲染，换日期播放，自动取消剪辑渲染，开始导出后，取消剪辑渲染

7.换日期播放，会自动同步到导出开始时间与结束时间

8.系统设置中不同的日志打印等级，会打印不同等级的日志，等级越高，打印的日志越多

9.系统设置中的默认导出目录，会在每次工具启动时同步到主界面的导出保存目录里</translation>
    </message>
</context>
<context>
    <name>SystemConfigDialog</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>调试</translation>
    </message>
    <message>
        <source>Default Export Save Dir</source>
        <translation>默认导出保存目录</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Log Level</source>
        <translation>日志打印等级</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>Save successed</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>Split Time</source>
        <translation>单个文件时长</translation>
    </message>
    <message>
        <source>SystemConfigDialog</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>The default export save path cannot be empty</source>
        <translation>默认导出保存路径不能为空</translation>
    </message>
    <message>
        <source>The default export save path does not exist</source>
        <translation>默认导出保存路径不存在</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: the default settings are in use</source>
        <translation>无法读取设置文件 %1：正在使用默认设置</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be created: settings cannot be saved</source>
        <translation>无法创建设置文件 %1：设置无法保存</translation>
    </message>
</context>
<context>
    <name>VideoControlWidget</name>
    <message>
        <source>Exit Full Screen</source>
        <translation>退出全屏</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>VideoControlWidget</source>
        <translation>播放控制</translation>
    </message>
</context>
<context>
    <name>ClipvaneThreadWorkFunc</name>
    <message>
        <source>Ball_Channel_</source>
        <translation>球通道_</translation>
    </message>
    <message>
        <source>Gun_Channel_</source>
        <translation>枪通道_</translation>
    </message>
</context>
<context>
    <name>Clipvane</name>
    <message>
        <source>Are you sure you want to stop exporting?</source>
        <translation>确定要停止导出吗？</translation>
    </message>
    <message>
        <source>Clip</source>
        <translation>剪辑</translation>
    </message>
    <message>
        <source>Data error, export end</source>
        <translation>数据错误，导出结束</translation>
    </message>
    <message>
        <source>Data load path is empty</source>
        <translation>数据加载路径为空</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Export was successful</source>
        <translation>导出成功</translation>
    </message>
    <message>
        <source>Export finished with gaps: the recording from %1 to %2 could not be read in full and is missing from the exported files</source>
        <translation>导出完成但有缺失：%1 至 %2 的录像未能完整读取，导出的文件中缺少这段录像</translation>
    </message>
    <message>
        <source>An earlier export into this folder ended before it was finished: %1. It is kept as it is and holds the video up to where that export stopped; rename it to .mp4 to play it, or delete it.</source>
        <translation>之前导出到此文件夹的任务未完成就已结束：%1。该文件按原样保留，包含该次导出停止前的录像；将其重命名为 .mp4 即可播放，也可以将其删除。</translation>
    </message>
    <message>
        <source>Exporting, stop exporting and exit?</source>
        <translation>正在导出，是否停止导出并退出？</translation>
    </message>
    <message>
        <source>Failed to write MP4 file, stop exporting, please confirm whether the data is damaged or the space is enough</source>
        <translation>写入MP4文件失败，停止导出，请确认数据是否损坏或空间是否足够</translation>
    </message>
    <message>
        <source>Hint</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Just select the root directory of the video disc. 
Do not select the 'IPC_Log' directory</source>
        <translation>只需选择录像盘的根目录。
不要选择“IPC_Log”目录</translation>
    </message>
    <message>
        <source>Loading data, please wait...</source>
        <translation>正在加载数据，请稍候...</translation>
    </message>
    <message>
        <source>MP4 file creation failed, export stopped</source>
        <translation>MP4文件创建失败，导出已停止</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>No recordings found in the last two years</source>
        <translation>最近两年内没有找到录像</translation>
    </message>
    <message>
        <source>Operation too fast !</source>
        <translation>操作太快！</translation>
    </message>
    <message>
        <source>Playback error</source>
        <translation>播放错误</translation>
    </message>
    <message>
        <source>Please select a date with a video to play first</source>
        <translation>请先选择有录像的日期进行播放</translation>
    </message>
    <message>
        <source>Please select the export storage directory first</source>
        <translation>请先选择导出保存目录</translation>
    </message>
    <message>
        <source>Please select the recording data storage directory first, and wait for the initialization to succeed</source>
        <translation>请先选择录像数据存储目录，并等待初始化成功</translation>
    </message>
    <message>
        <source>Please select the video disc</source>
        <translation>请选择录像盘</translation>
    </message>
    <message>
        <source>Recording data status is abnormal</source>
        <translation>录像数据状态异常</translation>
    </message>
    <message>
        <source>Recording export save path does not exist</source>
        <translation>录像导出保存路径不存在</translation>
    </message>
    <message>
        <source>SD card is being formatted</source>
        <translation>SD卡正在格式化</translation>
    </message>
    <message>
        <source>Start Export</source>
        <translation>开始导出</translation>
    </message>
    <message>
        <source>Start time cannot be greater than end time</source>
        <translation>开始时间不能大于结束时间</translation>
    </message>
    <message>
        <source>Stop Export</source>
        <translation>停止导出</translation>
    </message>
    <message>
        <source>Switch Ball Channel</source>
        <translation>切换球通道</translation>
    </message>
    <message>
        <source>Switch Gun Channel</source>
        <translation>切换枪通道</translation>
    </message>
    <message>
        <source>The current resolution is too low, and the software interface is not fully displayed</source>
        <translation>当前分辨率过低，软件界面显示不完整</translation>
    </message>
    <message>
        <source>The device insertion has been detected and is being automatically recognized...</source>
        <translation>已检测到设备插入，正在自动识别...</translation>
    </message>
    <message>
        <source>The export time cannot be less than 10s</source>
        <translation>导出时间不能少于10秒</translation>
    </message>
    <message>
        <source>The video card is being automatically detected...</source>
        <translation>正在自动检测录像卡...</translation>
    </message>
    <message>
        <source>The video card was not detected</source>
        <translation>未检测到录像卡</translation>
    </message>
    <message>
        <source>There is no recording data in the current time interval</source>
        <translation>当前时间区间内没有录像数据</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Unclip</source>
        <translation>取消剪辑</translation>
    </message>
    <message>
        <source>Clipvane_%1</source>
        <translation>Clipvane_%1</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>data load failed, the current directory is not the recording data directory, please select the correct directory</source>
        <translation>数据加载失败，当前目录不是录像数据目录，请选择正确的目录</translation>
    </message>
    <message>
        <source>right mouse button press drag</source>
        <translation>鼠标右键按下拖动</translation>
    </message>
    <message>
        <source>the current directory is not the recording data directory, please select the correct directory</source>
        <translation>当前目录不是录像数据目录，请选择正确的目录</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>ClipvaneClass</name>
    <message>
        <source>Clip</source>
        <translation>剪辑</translation>
    </message>
    <message>
        <source>End Time</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Export Path</source>
        <translation>导出路径</translation>
    </message>
    <message>
        <source>Start Export</source>
        <translation>开始导出</translation>
    </message>
    <message>
        <source>Start Loading</source>
        <translation>开始加载</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>Video data disc:</source>
        <translation>录像数据盘：</translation>
    </message>
    <message>
        <source>Clipvane</source>
        <translation>Clipvane</translation>
    </message>
    <message>
        <source>selection</source>
        <translation>选择其他</translation>
    </message>
    <message>
        <source>tips</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>VideoWnd</name>
    <message>
        <source>VideoWnd</source>
        <translation>视频播放</translation>
    </message>
</context>
</TS>
