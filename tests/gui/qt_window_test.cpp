/*
 * Checks the Qt window against the main form's definitions and against the control operations the
 * program calls on it. One offscreen QApplication serves the whole suite, and each test gets a
 * fresh QtWindow that is shown and exposed before it runs. Controls are found by object name,
 * which matches the definition's name. Tests drive widgets with QTest events or direct signals,
 * then compare the window's accessors with the definition's values or with the memory window's
 * typing rules. The later tests check that waits, pauses and timers end on a wake, at their limit,
 * or when the application or window closes.
 */
#include "gui/qt_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

#include "gui/html_viewer.h"
#include "gui/line_chart_view.h"
#include "gui/skin_button.h"
#include "gui/tab_control.h"
#include "gui/trend_chart_view.h"
#include "ui/control_rules.h"
#include "ui/form.h"
#include "ui/memory_window.h"

namespace gui {
namespace {

using ui::ControlKind;
using namespace std::chrono_literals;

class QtWindowTest : public ::testing::Test {
 protected:
  // Runs once for the suite. The QApplication is made only if none exists and is never deleted.
  // setenv with 0 keeps any QT_QPA_PLATFORM already set, while the other two variables are always
  // overwritten.
  static void SetUpTestSuite() {
    if (QApplication::instance() == nullptr) {
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
      setenv("LANZHOU_NO_WEBENGINE", "1", 1);
      setenv("LANZHOU_MESSAGEBOX_LOG", "1", 1);
      // argc and argv must outlive the QApplication, hence static storage.
      static int argc = 1;
      static char name[] = "qt_window_test";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }

  // Every test starts with the window visible and exposed, which the mouse clicks and geometry
  // checks below rely on.
  void SetUp() override {
    window.SetVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Widget()));
  }

  // Finds a descendant by object name and type. It throws rather than returning null, so a missing
  // control fails the test with its name.
  template <typename T = QWidget>
  T* Get(const std::string& name) {
    T* widget = window.Widget()->findChild<T*>(QString::fromStdString(name));
    if (widget == nullptr) {
      throw std::runtime_error("no widget " + name);
    }
    return widget;
  }

  QtWindow window;
};

// Gives the Qt class each control kind must be built as. A multi-line edit box must be a
// QPlainTextEdit and a one-line box a QLineEdit, and the Window kind never matches.
bool HasExpectedClass(const ui::ControlDefinition& definition, QObject* object) {
  switch (definition.kind) {
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
    case ControlKind::PictureBox:
      return qobject_cast<QLabel*>(object) != nullptr;
    case ControlKind::EditBox:
      return definition.multiLine ? qobject_cast<QPlainTextEdit*>(object) != nullptr
                                  : qobject_cast<QLineEdit*>(object) != nullptr;
    case ControlKind::ComboBox:
      return qobject_cast<QComboBox*>(object) != nullptr;
    case ControlKind::CheckBox:
      return qobject_cast<QCheckBox*>(object) != nullptr;
    case ControlKind::RadioBox:
      return qobject_cast<QRadioButton*>(object) != nullptr;
    case ControlKind::Button:
      return qobject_cast<QPushButton*>(object) != nullptr;
    case ControlKind::ImageButton:
      return qobject_cast<SkinButton*>(object) != nullptr;
    case ControlKind::ListView:
      return qobject_cast<QTreeWidget*>(object) != nullptr;
    case ControlKind::HtmlViewer:
      return qobject_cast<HtmlViewer*>(object) != nullptr;
    case ControlKind::Timer:
      return qobject_cast<QTimer*>(object) != nullptr;
    case ControlKind::GroupBox:
      return qobject_cast<QGroupBox*>(object) != nullptr;
    case ControlKind::Panel:
      return qobject_cast<QFrame*>(object) != nullptr;
    case ControlKind::TabControl:
      return qobject_cast<QTabWidget*>(object) != nullptr;
    case ControlKind::ProgressBar:
      return qobject_cast<QProgressBar*>(object) != nullptr;
    case ControlKind::TrendChart:
      return qobject_cast<TrendChartView*>(object) != nullptr;
    case ControlKind::LineChart:
      return qobject_cast<LineChartView*>(object) != nullptr;
    case ControlKind::Window:
      break;
  }
  return false;
}

TEST_F(QtWindowTest, TheWindowHasItsCaptionSizeAndPlace) {
  const QWidget* top = window.Widget();
  EXPECT_EQ(top->windowTitle().toStdString(), "岚舟时时彩智能计划软件");
  EXPECT_EQ(top->size(), QSize(912, 603));
  EXPECT_EQ(top->pos(), QPoint(50, 50));
}

TEST_F(QtWindowTest, EveryControlExistsWithItsKindParentAndGeometry) {
  // For every definition, a timer must be inactive. Any other control must have the definition's
  // size, and a control with no parent must sit directly on the window at its given place.
  for (const ui::ControlDefinition& definition : ui::MainForm()) {
    SCOPED_TRACE(definition.name);
    QObject* object = window.Widget()->findChild<QObject*>(QString::fromStdString(definition.name));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(HasExpectedClass(definition, object)) << object->metaObject()->className();
    if (definition.kind == ControlKind::Timer) {
      EXPECT_FALSE(static_cast<QTimer*>(object)->isActive());
      continue;
    }
    auto* widget = static_cast<QWidget*>(object);
    EXPECT_EQ(widget->size(), QSize(definition.geometry.width, definition.geometry.height));
    const QPoint place(definition.geometry.left, definition.geometry.top);
    if (definition.parent.empty()) {
      EXPECT_EQ(widget->parentWidget(), window.Widget());
      EXPECT_EQ(widget->pos(), place);
      continue;
    }
    auto* parent = Get(definition.parent);
    // A tab control's child belongs to the page given by definition.page, so its parent widget is
    // that page and not the tab control itself.
    if (auto* tabs = qobject_cast<TabControl*>(parent)) {
      EXPECT_EQ(widget->parentWidget(), tabs->widget(definition.page));
      // On its page, or in the tab control's coordinates where the page's
      // children leave the tab strip free.
      EXPECT_TRUE(widget->pos() == place || widget->pos() == place - tabs->PageOrigin())
          << widget->pos().x() << "," << widget->pos().y();
    } else {
      EXPECT_EQ(widget->parentWidget(), parent);
      EXPECT_EQ(widget->pos(), place);
    }
  }
}

TEST_F(QtWindowTest, PageChildrenStayClearOfTheTabStripAndInsideTheirPage) {
  // The plan pages are laid out below their tab strip down to the bottom row.
  window.SetCurrentPage("高级选择夹_总", 1);
  QApplication::processEvents();
  auto* start = Get("按钮_定位开始");
  auto* planTabs = Get<QTabWidget>("高级选择夹_计划总");
  // The start button's origin, mapped into the plan tab control, is (576, 369), and its whole
  // geometry must fit inside page 0.
  EXPECT_EQ(start->mapTo(planTabs, QPoint(0, 0)), QPoint(576, 369));
  EXPECT_TRUE(planTabs->widget(0)->rect().contains(start->geometry()));
  // The one-key panel starts at the top of its page.
  EXPECT_EQ(Get("超级按钮_后一")->pos(), QPoint(6, 9));
}

TEST_F(QtWindowTest, FormValuesAreShown) {
  for (const ui::ControlDefinition& definition : ui::MainForm()) {
    SCOPED_TRACE(definition.name);
    switch (definition.kind) {
      case ControlKind::ComboBox: {
        auto* combo = Get<QComboBox>(definition.name);
        ASSERT_EQ(combo->count(), static_cast<int>(definition.items.size()));
        for (int i = 0; i < combo->count(); ++i) {
          EXPECT_EQ(combo->itemText(i).toStdString(), definition.items[i]);
        }
        // selectedItem is compared as it stands, so -1 means no item is selected.
        EXPECT_EQ(combo->currentIndex(), definition.selectedItem);
        break;
      }
      case ControlKind::CheckBox:
      case ControlKind::RadioBox:
        EXPECT_EQ(Get<QAbstractButton>(definition.name)->isChecked(), definition.checked);
        EXPECT_EQ(window.Text(definition.name), definition.text);
        break;
      case ControlKind::TabControl: {
        auto* tabs = Get<QTabWidget>(definition.name);
        EXPECT_EQ(tabs->currentIndex(), 0);
        ASSERT_EQ(tabs->count(), static_cast<int>(definition.pages.size()));
        for (int i = 0; i < tabs->count(); ++i) {
          EXPECT_EQ(tabs->tabText(i).toStdString(), definition.pages[i]);
        }
        break;
      }
      case ControlKind::ImageButton:
        EXPECT_EQ(window.Selected(definition.name), definition.initiallySelected);
        EXPECT_EQ(window.Text(definition.name), definition.text);
        break;
      case ControlKind::EditBox:
      case ControlKind::Label:
      case ControlKind::Button:
        EXPECT_EQ(window.Text(definition.name), definition.text);
        break;
      case ControlKind::ListView: {
        auto* list = Get<QTreeWidget>(definition.name);
        // A tree widget always has at least one column, so a list defined without columns shows
        // one.
        ASSERT_EQ(list->columnCount(), std::max<int>(1, definition.columns.size()));
        for (int i = 0; i < static_cast<int>(definition.columns.size()); ++i) {
          EXPECT_EQ(list->headerItem()->text(i).toStdString(), definition.columns[i].caption);
          EXPECT_EQ(list->columnWidth(i), definition.columns[i].width);
        }
        break;
      }
      case ControlKind::PictureBox:
        // A picture box starts with the default Picture and still shows a non-null pixmap.
        EXPECT_EQ(window.PictureOf(definition.name), ui::Picture{});
        EXPECT_FALSE(Get<QLabel>(definition.name)->pixmap().isNull());
        break;
      default:
        break;
    }
  }
}

TEST_F(QtWindowTest, NumberBoxesRefuseLettersAndExtraCharacters) {
  // Each of these boxes takes digits only, one character at most: 'a' is dropped, 7 is taken, and
  // then 8 is refused.
  for (const char* name : {"编辑框_定位码数", "编辑框_定位期数", "编辑框_后二码数",
                           "编辑框_后二期数", "编辑框_后三码数", "编辑框_后三期数"}) {
    SCOPED_TRACE(name);
    auto* edit = Get<QLineEdit>(name);
    window.SetText(name, "");
    QTest::keyClicks(edit, "a");
    EXPECT_EQ(window.Text(name), "");
    QTest::keyClicks(edit, "7");
    EXPECT_EQ(window.Text(name), "7");
    QTest::keyClicks(edit, "8");
    EXPECT_EQ(window.Text(name), "7");
  }
  // The rules bind the user, not the program.
  window.SetText("编辑框_定位期数", "12");
  EXPECT_EQ(window.Text("编辑框_定位期数"), "12");
  // Boxes without the rules take anything.
  auto* name = Get<QLineEdit>("编辑框_定位名");
  QTest::keyClicks(name, "ab1");
  EXPECT_EQ(window.Text("编辑框_定位名"), "ab1");
}

TEST_F(QtWindowTest, EveryOneLineBoxTakesTheKeysTheMemoryWindowTakes) {
  // The memory window applies the same typing rules without Qt. For every one-line box and every
  // key sequence, including the non-ASCII 七, both must end up with the same text.
  ui::MemoryWindow memory;
  int limited = 0;
  for (const ui::ControlDefinition& definition : ui::MainForm()) {
    if (definition.kind != ControlKind::EditBox || definition.multiLine) {
      continue;
    }
    // Counting boxes with limits makes sure the comparison covers at least one restricted box and
    // not only free ones.
    limited += ui::LimitsTyping(definition) ? 1 : 0;
    for (const char* keys : {"a7", "78", "七1", "1x2y3"}) {
      SCOPED_TRACE(definition.name + " <- " + keys);
      window.SetText(definition.name, "");
      memory.SetText(definition.name, "");
      for (QChar key : QString::fromUtf8(keys)) {
        // keyClicks knows ASCII keys only; a key that types text of its own.
        QTest::sendKeyEvent(QTest::Click, Get<QLineEdit>(definition.name), Qt::Key_unknown,
                            QString(key), Qt::NoModifier);
      }
      memory.Type(definition.name, keys);
      EXPECT_EQ(window.Text(definition.name), memory.Text(definition.name));
    }
  }
  EXPECT_GT(limited, 0);
}

TEST_F(QtWindowTest, ClicksReachTheirHandlersAfterTheControlChanged) {
  std::vector<bool> seen;
  window.Bind("超级按钮_后一2", ui::Event::Click,
              [&](int) { seen.push_back(window.Selected("超级按钮_后一2")); });
  auto* preset = Get("超级按钮_后一2");
  QTest::mouseClick(preset, Qt::LeftButton);
  QTest::mouseClick(preset, Qt::LeftButton);
  // The handler reads the selection after each click has toggled it: the first click selects, the
  // second deselects.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));

  int plainClicks = 0;
  window.Bind("超级按钮_一键开启", ui::Event::Click, [&](int) { ++plainClicks; });
  QTest::mouseClick(Get("超级按钮_一键开启"), Qt::LeftButton);
  EXPECT_EQ(plainClicks, 1);
  // 一键开启 runs its handler but does not stay selected.
  EXPECT_FALSE(window.Selected("超级按钮_一键开启"));

  // A disabled button ignores the click.
  window.SetEnabled("超级按钮_一键开启", false);
  QTest::mouseClick(Get("超级按钮_一键开启"), Qt::LeftButton);
  EXPECT_EQ(plainClicks, 1);

  bool checkedInHandler = false;
  window.Bind("单选框_万", ui::Event::Click,
              [&](int) { checkedInHandler = window.Checked("单选框_万"); });
  // Clicking 万 checks it and clears 个 in the same container. The 后二 and 数据源 radio boxes, in other
  // containers, keep their state.
  QTest::mouseClick(Get("单选框_万"), Qt::LeftButton);
  EXPECT_TRUE(checkedInHandler);
  EXPECT_FALSE(window.Checked("单选框_个"));
  // Radio boxes of another container keep their state.
  EXPECT_TRUE(window.Checked("单选框_后二复试"));
  EXPECT_TRUE(window.Checked("单选框_数据源1"));
}

TEST_F(QtWindowTest, RadioBoxesCanBeSetOffAndOnByTheProgram) {
  // The program can leave a group with no box checked, which a click cannot. Checking 2 and then 1
  // leaves only 1 checked.
  window.SetChecked("单选框_数据源1", false);
  EXPECT_FALSE(window.Checked("单选框_数据源1"));
  EXPECT_FALSE(window.Checked("单选框_数据源2"));
  window.SetChecked("单选框_数据源2", true);
  window.SetChecked("单选框_数据源1", true);
  EXPECT_TRUE(window.Checked("单选框_数据源1"));
  EXPECT_FALSE(window.Checked("单选框_数据源2"));
}

TEST_F(QtWindowTest, ControlOperationsReachTheWidgets) {
  // Text is written with \r\n breaks and read back the same way, while the widget itself holds
  // three blocks.
  window.SetText("编辑框_后一结果", "第一行\r\n第二行");
  window.AppendText("编辑框_后一结果", "\r\n第三行");
  EXPECT_EQ(window.Text("编辑框_后一结果"), "第一行\r\n第二行\r\n第三行");
  EXPECT_EQ(Get<QPlainTextEdit>("编辑框_后一结果")->blockCount(), 3);

  window.ClearItems("组合框_搜起始期");
  window.AddItem("组合框_搜起始期", "20240101-001");
  window.AddItem("组合框_搜起始期", "20240101-002");
  window.SetCurrentIndex("组合框_搜起始期", 1);
  EXPECT_EQ(window.ItemCount("组合框_搜起始期"), 2);
  EXPECT_EQ(window.ItemText("组合框_搜起始期", 1), "20240101-002");
  EXPECT_EQ(window.CurrentIndex("组合框_搜起始期"), 1);
  window.SetCurrentIndex("组合框_搜起始期", 7);
  // An index beyond the items is not clamped: the box ends up with no current item, reported as
  // -1.
  EXPECT_EQ(window.CurrentIndex("组合框_搜起始期"), -1);

  // The plan tab control has pages 0 to 5, so page 6 throws out_of_range below.
  window.SetCurrentPage("高级选择夹_计划总", 5);
  EXPECT_EQ(Get<QTabWidget>("高级选择夹_计划总")->currentIndex(), 5);

  window.SetPicture("图片框3", ui::Picture{7});
  EXPECT_EQ(window.PictureOf("图片框3"), ui::Picture{7});
  // Picture 10 is refused with invalid_argument, and the previous picture stays in place.
  EXPECT_THROW(window.SetPicture("图片框3", ui::Picture{10}), std::invalid_argument);
  EXPECT_EQ(window.PictureOf("图片框3"), ui::Picture{7});
  EXPECT_THROW(window.SetCurrentPage("高级选择夹_计划总", 6), std::out_of_range);

  window.Navigate("超文本浏览框_开奖", "http://127.0.0.1:1/jxssc/");
  EXPECT_EQ(window.Address("超文本浏览框_开奖"), "http://127.0.0.1:1/jxssc/");

  window.SetClipboardText("复制的计划");
  EXPECT_EQ(window.ClipboardText(), "复制的计划");

  window.MessageBox("提示", "复制成功");
  // With LANZHOU_MESSAGEBOX_LOG set in SetUpTestSuite, the message box is found in Messages().
  ASSERT_EQ(window.Messages().size(), 1u);
  EXPECT_EQ(window.Messages()[0].text, "复制成功");

  // Unknown control names throw out_of_range, for reads and for binds alike.
  EXPECT_THROW(window.Text("没有这个控件"), std::out_of_range);
  EXPECT_THROW(window.Bind("没有这个控件", ui::Event::Click, [](int) {}), std::out_of_range);
}

TEST_F(QtWindowTest, ListViewRowsAndRowEvents) {
  const std::string list = "超级列表框_搜索";
  // -1 and an index past the end both append and return the new row, while 0 inserts at the front.
  // The third insert pushes the first two rows down, so the 99 row ends up at index 2.
  EXPECT_EQ(window.InsertRow(list, -1), 0);
  EXPECT_EQ(window.InsertRow(list, 99), 1);
  EXPECT_EQ(window.InsertRow(list, 0), 0);
  window.SetCell(list, 0, 1, "DCC*657");
  window.SetCell(list, 2, 2, "80%");
  EXPECT_EQ(window.RowCount(list), 3);
  EXPECT_EQ(window.Cell(list, 0, 1), "DCC*657");
  EXPECT_EQ(window.Cell(list, 2, 2), "80%");
  // Reading a row beyond the count gives empty text.
  EXPECT_EQ(window.Cell(list, 5, 0), "");
  EXPECT_EQ(window.CurrentRow(list), -1);

  std::vector<int> clicks;
  std::vector<int> activations;
  window.Bind(list, ui::Event::RowClick, [&](int row) { clicks.push_back(row); });
  window.Bind(list, ui::Event::RowActivate, [&](int row) { activations.push_back(row); });
  auto* view = Get<QTreeWidget>(list);
  // A single click at the centre of row 2 reports RowClick 2 and makes that row current. A double
  // click there reports RowActivate 2.
  const QPoint row2 = view->visualItemRect(view->topLevelItem(2)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row2);
  ASSERT_EQ(clicks, std::vector<int>{2});
  EXPECT_EQ(window.CurrentRow(list), 2);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row2);
  EXPECT_EQ(activations, std::vector<int>{2});

  window.SetCurrentRow(list, 1);
  EXPECT_EQ(window.CurrentRow(list), 1);
  window.DeleteAllRows(list);
  EXPECT_EQ(window.RowCount(list), 0);
  // Deleting all rows also clears the current row.
  EXPECT_EQ(window.CurrentRow(list), -1);
}

// A backtest over a million draws: its plan, hit and miss counts show whole
// (a cell's text is cut short once it needs more than its column), the
// captions too, and every column up to 当前 still fits beside the scroll bar;
// 期望 and 显著 follow, reached by scrolling sideways.
TEST_F(QtWindowTest, BacktestCountsOfAMillionDrawsShowWhole) {
  const std::string list = "超级列表框_回测";
  // Page 6 of the top tab control holds the backtest list.
  window.SetCurrentPage("高级选择夹_总", 6);
  const std::vector<std::string> widest = {"6000",    "DCC*657", "1000000", "1000000",
                                           "1000000", "100%",    "120",     "120",
                                           "挂120",   "100.0%",  "<0.001"};
  // 100 rows make the list taller than its view, so the vertical scroll bar appears and takes
  // width from the columns.
  for (int row = 0; row < 100; ++row) {
    window.InsertRow(list, -1);
    for (std::size_t column = 0; column < widest.size(); ++column) {
      window.SetCell(list, row, static_cast<int>(column), widest[column]);
    }
  }
  auto* view = Get<QTreeWidget>(list);
  // The scroll bar comes with a later layout, late on a busy machine.
  ASSERT_TRUE(QTest::qWaitFor([view] { return view->verticalScrollBar()->isVisible(); }, 10'000));
  // sizeHintForColumn is called through the QAbstractItemView base, where it is public.
  const QAbstractItemView* cells = view;
  for (int column = 0; column < view->columnCount(); ++column) {
    SCOPED_TRACE(view->headerItem()->text(column).toStdString());
    EXPECT_LE(cells->sizeHintForColumn(column), view->columnWidth(column));
    EXPECT_LE(view->header()->sectionSizeHint(column), view->columnWidth(column));
  }
  ASSERT_EQ(view->columnCount(), 11);
  EXPECT_LE(view->header()->sectionPosition(9), view->viewport()->width());
  // The sideways scroll range covers exactly the header width beyond the viewport, so the last
  // columns can be reached.
  EXPECT_EQ(view->horizontalScrollBar()->maximum(),
            view->header()->length() - view->viewport()->width());
}

TEST_F(QtWindowTest, TimersTickWhileWaitingAndStopAtZero) {
  int ticks = 0;
  window.Bind("时钟_倒计时", ui::Event::Tick, [&](int) { ++ticks; });
  // An interval of 0 means the timer is stopped.
  EXPECT_EQ(window.Interval("时钟_倒计时"), 0);
  window.SetInterval("时钟_倒计时", 10);
  EXPECT_EQ(window.Interval("时钟_倒计时"), 10);
  // WaitUntil keeps processing events, so the 10 ms ticks run during the wait. Setting the
  // interval back to 0 stops them, and a 50 ms pause then sees no more ticks.
  EXPECT_TRUE(window.WaitUntil([&] { return ticks >= 3; }, 10s));
  window.SetInterval("时钟_倒计时", 0);
  EXPECT_EQ(window.Interval("时钟_倒计时"), 0);
  const int stoppedAt = ticks;
  window.Pause(50ms);
  EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(QtWindowTest, WaitUntilWakesForAnotherThreadAndGivesUpAtItsLimit) {
  std::atomic<bool> done = false;
  std::thread worker([&] {
    std::this_thread::sleep_for(20ms);
    done = true;
    // Wake is called from the worker thread after done is set, so the waiting loop re-checks its
    // predicate.
    window.Wake();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(window.WaitUntil([&] { return done.load(); }, 120s));
  // Without the wake the wait would sleep through to its limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  worker.join();

  // A predicate that never holds makes the wait return false once its 30 ms limit passes.
  EXPECT_FALSE(window.WaitUntil([] { return false; }, 30ms));
}

TEST_F(QtWindowTest, ClosingTheProgramEndsTheWaitsAtOnce) {
  // The user closes the window while the start-up still waits for the history.
  std::optional<bool> result;
  std::chrono::steady_clock::duration waited{};
  // The waits run inside the event loop, started by a zero-delay timer. The exit after 20 ms must
  // make WaitUntil return false and end the 60 s Pause early.
  QTimer::singleShot(0, [&] {
    const auto start = std::chrono::steady_clock::now();
    result = window.WaitUntil([] { return false; }, 120s);
    window.Pause(60s);
    waited = std::chrono::steady_clock::now() - start;
  });
  QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  EXPECT_EQ(result, false);
  EXPECT_LT(waited, 20s);
}

// The user closes the window while a handler pauses inside another's wait:
// both end, the handler sees the close, and no timer ticks any more. The
// application is kept from quitting, so that the close alone is tested.
TEST_F(QtWindowTest, ClosingTheWindowEndsItsWaitsAndItsTicks) {
  // The application is allowed to quit on last window closed again at the end of the test.
  QApplication::setQuitOnLastWindowClosed(false);
  int ticks = 0;
  window.Bind("时钟_倒计时", ui::Event::Tick, [&](int) { ++ticks; });
  window.SetInterval("时钟_倒计时", 10);
  // Waiting for a first tick proves the timer is running before the close.
  ASSERT_TRUE(window.WaitUntil([&] { return ticks >= 1; }, 1h));
  EXPECT_FALSE(window.Closing());

  bool pauseEnded = false;
  // This pause runs nested inside the WaitUntil below, and the close at 20 ms must end it.
  QTimer::singleShot(0, window.Widget(), [&] {
    window.Pause(1h);
    pauseEnded = true;
  });
  QTimer::singleShot(20, window.Widget(), [&] { window.Close(); });
  EXPECT_TRUE(window.WaitUntil([&] { return pauseEnded; }, 1h));
  EXPECT_TRUE(window.Closing());
  // After the close, waits return false and pauses return, neither waiting out its hour.
  EXPECT_FALSE(window.WaitUntil([] { return false; }, 1h));
  window.Pause(1h);

  const int closedAt = ticks;
  QTest::qWait(50);
  // No tick arrives in the 50 ms after the close.
  EXPECT_EQ(ticks, closedAt);
  QApplication::setQuitOnLastWindowClosed(true);
}

TEST_F(QtWindowTest, RowCheckBoxesHeadersProgressAndCharts) {
  std::vector<int> flipped;
  window.Bind("超级列表框_群发", ui::Event::RowCheck, [&](int row) { flipped.push_back(row); });
  window.InsertRow("超级列表框_群发", -1);
  window.SetCell("超级列表框_群发", 0, 1, "群一");
  // Setting the check from the program raises no RowCheck. Changing the item's check state
  // directly, as a click would, reports row 0.
  window.SetRowChecked("超级列表框_群发", 0, true);  // the program's, no event
  EXPECT_TRUE(window.RowChecked("超级列表框_群发", 0));
  auto* groups = Get<QTreeWidget>("超级列表框_群发");
  groups->topLevelItem(0)->setCheckState(0, Qt::Unchecked);  // as the user's click does
  EXPECT_FALSE(window.RowChecked("超级列表框_群发", 0));
  EXPECT_EQ(flipped, std::vector<int>{0});

  int header = -1;
  window.Bind("超级列表框_回测", ui::Event::HeaderClick, [&](int column) { header = column; });
  // Emitting the header's signal directly passes column 7 to the HeaderClick handler.
  emit Get<QTreeWidget>("超级列表框_回测")->header()->sectionClicked(7);
  EXPECT_EQ(header, 7);

  window.SetProgress("进度条_回测", 250);
  // A progress of 250 is shown as 100 on the bar and as 100% in its text.
  EXPECT_EQ(Get<QProgressBar>("进度条_回测")->value(), 100);
  EXPECT_EQ(window.Text("进度条_回测"), "100%");

  const std::string chart = "走势图_号码";
  for (int r = 0; r < 6; ++r) {
    window.InsertRow(chart, -1);
    // Rows 0 and 1 carry issues, and the other four carry 出现次数.
    window.SetCell(chart, r, 0, r < 2 ? "20240101-00" + std::to_string(r + 1) : "出现次数");
  }
  window.SetRowMark(chart, 0, 5);
  window.SetRowMark(chart, 1, 9);
  EXPECT_EQ(window.RowMark(chart, 1), 9);
  EXPECT_EQ(window.Cell(chart, 1, 0), "20240101-002");
  QCoreApplication::processEvents();
  // The view holds the rows, the last four as its summary band.
  const trend::TrendChart& shown = Get<TrendChartView>(chart)->Chart();
  EXPECT_EQ(shown.rows.size(), 6u);
  // ballColumns holds the marks set, 5 and 9, in row order.
  EXPECT_EQ(shown.ballColumns, (std::vector<int>{5, 9}));
}

}  // namespace
}  // namespace gui
