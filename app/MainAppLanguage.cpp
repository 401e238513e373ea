/*
 * Switches the station between Chinese (flag 0) and English (flag 1). The two radio buttons lead
 * to SetLanguage, which stores the flag, tells Qt, walks two tables of captions with the zero
 * buttons between them, and finally saves the choice through RewriteDisplayFile.
 */
#include "app/MainApp.h"

#include "app/SharedState.h"
#include "platform/controls/QtLanguage.h"

void TFormMain::RadioButton2Click(TObject*)
{
    SetLanguage(0);
}

void TFormMain::RadioButton1Click(TObject*)
{
    SetLanguage(1);
}

void TFormMain::SetLanguage(Byte flag)
{
    // Stored before anything else because RewriteDisplayFile at the end saves this flag, not the
    // argument.
    LanguageFlag = flag;
    const bool chinese = flag == 0;
    // Qt's own dialogs and box buttons follow, where Qt's translations are
    // installed (English otherwise).
    SetQtLanguage(chinese ? "zh_CN" : "");
    struct TCaption {
        TControl* Control;
        const char* Chinese;
        const char* English;
        Integer ChineseSize = 0; // points; 0 leaves the font alone
        Integer EnglishSize = 0;
    };
    const auto apply = [chinese](const TCaption& c) {
        c.Control->SetCaption(chinese ? c.Chinese : c.English);
        // ChineseSize alone decides whether the font changes, so a row with a font needs both
        // sizes: Button2 gets 12 points in Chinese and 10 in English.
        if (c.ChineseSize)
            c.Control->GetFont()->SetSize(chinese ? c.ChineseSize : c.EnglishSize);
    };
    // In the designed order, each font right after its control's caption.
    const TCaption before[] = {
        {TabSheet1, "实时测量", "Monitor"},
        {TabSheet2, "数据记录", "Record"},
        {TabSheet5, "曲线测量", "Curve"},
        {TabSheet3, "实时监控值", "Monitor"},
        {Button2, "提交", "Submit", 12, 10},
        {Button3, "打开设备", "Open device", 16, 12},
        {Button4, "设置", "Set"},
        {Button7, "全清零", "Clear all"},
        {Label51, "显示范围:", "Display range:"},
        {Label68, "探头数量:", "Number:"},
    };
    for (const TCaption& c : before)
        apply(c);
    for (TBitBtn* button : BitBtn)
        if (button)
            apply({button, "清零", "Zero"});
    // Built anew on each call, so Button6 and stop_btn take their captions from the current
    // FAcquisitionStopped and FCurvePaused; a fixed caption would lose the state at a language
    // switch.
    const TCaption after[] = {
        {SetBut, "设备参数设置", "Serial port"},
        {GroupBox1, "数据操作", "Data operation"},
        {Button1, "保存数据", "Save"},
        {Button5, "清除当前数据", "Clear current data", 11, 9},
        {Button6, FAcquisitionStopped ? "停止定时采集" : "开启定时采集",
         FAcquisitionStopped ? "Stop acquisition" : "Start acquisition", 11, 9},
        {Button8, "清除所有数据", "Clear all data", 11, 9},
        {Button9, "手动采集", "Manual acquisition", 11, 9},
        {Label3, "自动采集时间:", "acquisition time:", 11, 9},
        {Label76, "表格显示通道范围:", "Display Range:"},
        {Button10, "确定", "OK", 11, 9},
        {Button15, "提交", "Submit"},
        {clean_btn, "清零", "Zero"},
        {Label65, "通道号:", "ID:"},
        {Label66, "最大值:", "Maximum:", 16, 12},
        {Label69, "最小值:", "Minimum:", 16, 12},
        {Label70, "采集间隔时间:", "acquisition time:", 12, 10},
        {Label72, "显示范围:", "Display range:"},
        {Label75, "测量值:", "Measured:", 16, 12},
        {restart_btn, "重新测量", "Remeasure"},
        {start_btn, "开始测量", "Start"},
        {stop_btn, FCurvePaused ? "继续测量" : "停止测量", FCurvePaused ? "Continue" : "Stop"},
    };
    for (const TCaption& c : after)
        apply(c);
    // A display file that cannot be read or written raises here, when the captions and
    // LanguageFlag have already changed.
    RewriteDisplayFile();
}
