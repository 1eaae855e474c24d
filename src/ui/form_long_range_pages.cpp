/*
 * Adds pages 5 to 8 of the tab control 高级选择夹_总, opening each page with In on that parent. The
 * parent and its nine pages come from AddMainWindow, which BuildMainForm runs first, so
 * CheckContainment accepts these pages. Handlers look controls up by these name strings;
 * RebuildTrendChart, for one, uses the trend page's chart and both of its combo boxes. Renaming a
 * control here therefore breaks any lookup that still uses the old string.
 */
#include "ui/form_builder.h"

namespace ui::form {
namespace {

// Differs from kPositionItems only in its fifth item.
const std::vector<std::string> kDigitPositions{"万位", "千位", "百位", "十位", "个位"};

void AddTrendPage(FormBuilder& f) {
  f.In("高级选择夹_总", 5);
  f.Label("标签_走势位置", "位置", {8, 8, 40, 22});
  // Starts on index 4, which RebuildTrendChart takes directly as the position.
  f.Combo("组合框_走势位置", kDigitPositions, "个位", {50, 8, 100, 22});
  f.Label("标签_走势期数", "期数", {170, 8, 40, 22});
  // RebuildTrendChart reads the row count from this combo's text, not from its index.
  f.Combo("组合框_走势期数", {"30期", "50期", "100期", "200期"}, "50期", {212, 8, 100, 22});
  // Two leading columns, ten digit columns and two more. RebuildTrendChart writes cell c of each
  // chart row into column c.
  f.TrendChart("走势图_号码", {5, 36, 680, 528})
      .WithFont(kYaHei12)
      .WithColumns({{"期号", 96},
                    {"奖号", 58},
                    {"0", 42},
                    {"1", 42},
                    {"2", 42},
                    {"3", 42},
                    {"4", 42},
                    {"5", 42},
                    {"6", 42},
                    {"7", 42},
                    {"8", 42},
                    {"9", 42},
                    {"大小", 44},
                    {"单双", 44}});
}

void AddBacktestPage(FormBuilder& f) {
  f.In("高级选择夹_总", 6);
  f.ListView("超级列表框_回测", {5, 5, 482, 440})
      .WithFont(kYaHei12)
      .WithColumns({{"序号", 40},
                    {"公式", 82},
                    {"计划", 54},
                    {"中", 54},
                    {"挂", 54},
                    {"概率", 38},
                    {"最大连中", 52},
                    {"最大连挂", 52},
                    {"当前", 40},
                    {"期望", 52},
                    {"显著", 52}});
  f.ProgressBar("进度条_回测", {5, 450, 482, 18});
  f.Label("标签_回测进度", "", {5, 471, 482, 22});

  // These three radios share parent and page, so they form one group, 高级选择夹_总#6, and checking one
  // unchecks the others. The first one starts checked.
  f.Radio("单选框_回测定位", "定位", {495, 6, 60, 22}).Checked();
  f.Radio("单选框_回测二星", "二星", {557, 6, 60, 22});
  f.Radio("单选框_回测三星", "三星", {619, 6, 60, 22});
  f.Label("标签_回测位置", "位置", {495, 33, 44, 22});
  f.Combo("组合框_回测位置", kDigitPositions, "个位", {541, 33, 142, 22});
  f.Label("标签_回测玩法", "玩法", {495, 59, 44, 22});
  f.Combo("组合框_回测玩法", kPlayItems, "定位胆", {541, 59, 142, 22});
  f.Label("标签_回测码数", "码数", {495, 85, 44, 22});
  f.Combo("组合框_回测码数", kCodeItems, "4码", {541, 85, 142, 22});
  f.Label("标签_回测期数", "期数", {495, 111, 44, 22});
  f.Combo("组合框_回测期数", kPeriodItems, "4期", {541, 111, 142, 22});
  f.Label("标签_回测范围", "范围", {495, 137, 44, 22});
  f.Combo("组合框_回测范围",
          {"最近180期", "最近1000期", "最近5000期", "最近10000期", "最近50000期", "全部"},
          "最近1000期", {541, 137, 142, 22});
  f.Label("标签_回测公式", "公式", {495, 163, 44, 22});
  f.Combo("组合框_回测公式", {"公式库", "预设公式", "自定义"}, "公式库", {541, 163, 142, 22});
  f.Label("标签_回测条数", "条数", {495, 189, 44, 22});
  f.Combo("组合框_回测条数", {"50", "100", "200", "500", "全部"}, "100", {541, 189, 142, 22});
  // Unlike the single-line file box lower on this page, this box holds many lines and scrolls
  // vertically.
  f.Edit("编辑框_回测公式", "", {495, 217, 188, 112}).MultiLine().VerticalScrollBar();
  // Skinned without Toggle, so these buttons have no selected state.
  f.ImageButton("超级按钮_开始回测", "开始回测", {495, 335, 92, 36}).Skinned();
  f.ImageButton("超级按钮_停止回测", "停止回测", {591, 335, 92, 36}).Skinned();
  f.ImageButton("超级按钮_回测存预设", "存为预设", {495, 377, 188, 36}).Skinned();
  // The run's best against luck, in the room left under the buttons.
  f.Label("标签_回测检验", "", {495, 419, 188, 74}).MultiLine();

  // The draw archive the backtest and the trend chart read.
  f.Label("标签_号码库", "号码库：空", {5, 500, 680, 22});
  f.Label("标签_号码文件", "号码文件", {5, 530, 58, 24});
  f.Edit("编辑框_号码文件", "", {65, 530, 382, 24});
  f.Button("按钮_号码文件", "…", {451, 530, 32, 24});
  f.ImageButton("超级按钮_导入号码", "导入号码", {495, 526, 92, 32}).Skinned();
  f.ImageButton("超级按钮_导出号码", "导出号码", {591, 526, 92, 32}).Skinned();
}

// Tests of the 回测 page's search, on its settings: walk forward out of
// sample, and against fair draws.
void AddCheckPage(FormBuilder& f) {
  f.In("高级选择夹_总", 7);
  f.ListView("超级列表框_检验", {5, 5, 482, 186})
      .WithFont(kYaHei12)
      .WithColumns({{"序号", 44},
                    {"训练起", 110},
                    {"公式", 90},
                    {"样本内", 70},
                    {"样本外", 70},
                    {"期望", 70}});
  // Every column has width 0. With four columns, the chart draws three lines, one per column after
  // the first.
  f.LineChart("图表_检验", {5, 196, 482, 258})
      .WithFont(kYaHei12)
      .WithColumns({{"步", 0}, {"样本内", 0}, {"样本外", 0}, {"偶然期望", 0}});
  f.ProgressBar("进度条_检验", {5, 460, 482, 18});
  f.Label("标签_检验结果", "", {5, 484, 680, 22});
  f.Label("标签_随机对照", "", {5, 510, 680, 44}).MultiLine();

  f.Label("标签_检验训练", "训练", {495, 6, 44, 22});
  f.Combo("组合框_检验训练", {"60期", "120期", "180期", "360期"}, "180期", {541, 6, 142, 22});
  f.Label("标签_检验检验", "检验", {495, 32, 44, 22});
  f.Combo("组合框_检验检验", {"30期", "60期", "120期", "240期"}, "120期", {541, 32, 142, 22});
  f.ImageButton("超级按钮_样本外检验", "样本外检验", {495, 60, 188, 36}).Skinned();
  f.Label("标签_检验组数", "组数", {495, 106, 44, 22});
  f.Combo("组合框_检验组数", {"100", "200", "500", "1000"}, "200", {541, 106, 142, 22});
  f.ImageButton("超级按钮_随机对照", "随机对照", {495, 134, 188, 36}).Skinned();
  f.ImageButton("超级按钮_停止检验", "停止检验", {495, 180, 188, 36}).Skinned();
  // Multi-line so its text wraps within the 188-pixel width.
  f.Label("标签_检验说明", "玩法、码数、期数、范围和公式取回测页的设置", {495, 226, 188, 44})
      .MultiLine();
}

// Every plan shown, copied or sent, as recorded before its draws, and how it
// did.
void AddLedgerPage(FormBuilder& f) {
  f.In("高级选择夹_总", 8);
  f.Label("标签_战绩类型", "类型", {8, 8, 40, 22});
  f.Combo("组合框_战绩类型", {"全部", "定位", "二星", "三星"}, "全部", {50, 8, 100, 22});
  f.Label("标签_战绩公式", "公式", {170, 8, 40, 22});
  // Starts with a single item, which is also the selected one.
  f.Combo("组合框_战绩公式", {"全部"}, "全部", {212, 8, 160, 22});
  f.ImageButton("超级按钮_校验战绩", "校验记录", {591, 4, 92, 30}).Skinned();
  f.ListView("超级列表框_战绩", {5, 40, 680, 440})
      .WithFont(kYaHei12)
      .WithColumns({{"记录时间", 102},
                    {"彩种", 34},
                    {"计划", 128},
                    {"预测", 70},
                    {"期号", 116},
                    {"结果", 74},
                    {"去向", 152}});
  f.Label("标签_战绩汇总", "", {5, 486, 680, 22});
  f.Label("标签_战绩状态", "", {5, 512, 680, 44}).MultiLine();
}

}  // namespace

// The order only fixes the order of entries; all four pages share one parent that was added
// earlier, so any order passes CheckContainment.
void AddLongRangePages(FormBuilder& f) {
  AddTrendPage(f);
  AddBacktestPage(f);
  AddCheckPage(f);
  AddLedgerPage(f);
}

}  // namespace ui::form
