/*
 * Checks the CP1251 text report built from a design record. The expected text is compared after
 * converting the report back to UTF-8, and the report is also written to disk through the same
 * composer. kHead, kResults and kTail hold the parts that do not depend on which secondaries are
 * used, so each test spells out only its secondary rows. The write test needs a writable temporary
 * directory and removes it afterwards.
 */
#include "project/text_report.h"

#include "calc/design.h"
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quenmar::project {
namespace {

namespace fs = std::filesystem;

// The worked example after a calculation, with the result texts as the
// window shows them.
record::DesignRecord WorkedExample() {
  // Only the name and result fields are set. Inputs such as stek, Umin, Umax, F and the first two
  // secondaries keep the record's defaults, which is where kHead's "1" and "200 В - 350 В" and the
  // row "24 Вольт, 2 Ампер" come from.
  record::DesignRecord r;
  r[record::Field::core] = "D 27,69";
  r[record::Field::mater] = "60u Kool Mu Magnetics";
  r[record::Field::Uref] = "125";
  r[record::Field::Uspike] = "341.5";
  r[record::Field::mue] = "55.1";
  r[record::Field::AL] = "70.9";
  r[record::Field::Bm] = "0.152";
  r[record::Field::N1] = "95";
  r[record::Field::wire1] = "витков, провод 0.38 мм";
  // Row 2's turns and wire are filled although the first test empties its voltage, so that test
  // shows the result list is chosen by voltage, not by turns.
  r[record::Field::N21] = "19";
  r[record::Field::wire21] = "0.56 мм х 2";
  r[record::Field::N22] = "11";
  r[record::Field::wire22] = "0.1 мм х 1";
  r[record::Field::N23] = "4";
  r[record::Field::wire23] = "0.8 мм х 1";
  r[record::Field::Kw] = "0.21";
  return r;
}

const std::string kHead =
    "Исходные данные:\r\n"
    "\r\n"
    "Тип магнитопровода: D 27,69\r\n"
    "Материал магнитопровода: 60u Kool Mu Magnetics\r\n"
    "Количество магнитопроводов в пакете: 1\r\n"
    "Напряжение питания (мин. - макс.): 200 В - 350 В, постоянного тока\r\n"
    "Частота преобразования: 100 кГц\r\n"
    "Отраженное напряжение: 125 В\r\n"
    "Максимальное допустимое напряжение на ключе: 600 В\r\n"
    "Плотность тока: 5 А/мм2\r\n"
    "Неразрывность тока: 50 %\r\n"
    "Вторичные напряжения и токи:\r\n";
const std::string kResults =
    "\r\n"
    "Результаты расчета:\r\n"
    "\r\n"
    "Отраженное напряжение: 125\r\n"
    "Выброс напряжения на ключе от Ls не более: 341.5\r\n"
    "Магнитная проницаемость, эффективная: 55.1\r\n"
    "Индуктивность сердечника: 70.9 нГн/виток^2\r\n"
    "Рассчитанная амплитуда индукции: 0.152 T\r\n"
    "Число витков и диаметр провода первичной обмотки: 95 витков, провод 0.38 мм\r\n"
    "Число витков и диаметр провода вторичных обмоток х число жил\r\n";
const std::string kTail = "Коэффициент заполнения окна: 0.21\r\n";

TEST(TextReport, NumbersTheSecondariesInUseWithoutGaps) {
  record::DesignRecord r = WorkedExample();
  // With U22 empty and U23 set, rows 1 and 3 are in use and are numbered 1 and 2. The result rows
  // take N21/wire21 and N23/wire23, and N22 "11" is left out.
  r[record::Field::U22] = "";  // secondary 2 unused, 3 used
  r[record::Field::U23] = "5";
  r[record::Field::I23] = "0,5";
  const std::string expected = kHead +
                               "1. 24 Вольт, 2 Ампер\r\n"
                               "2. 5 Вольт, 0,5 Ампер\r\n" +
                               kResults +
                               "1. 19 0.56 мм х 2\r\n"
                               "2. 4 0.8 мм х 1\r\n" +
                               kTail;
  const std::string bytes = ComposeTextReport(r);
  // Comparing after conversion keeps the expected text readable, and the raw-byte checks below pin
  // exact bytes that this comparison alone cannot show.
  EXPECT_EQ(common::Cp1251ToUtf8(bytes), expected);
  EXPECT_EQ(bytes.substr(0, 16), "\xC8\xF1\xF5\xEE\xE4\xED\xFB\xE5 \xE4\xE0\xED\xED\xFB\xE5:");
  // "х" in the secondaries' heading is Cyrillic, the unit "T" is Latin.
  EXPECT_NE(bytes.find("\xEE\xE1\xEC\xEE\xF2\xEE\xEA \xF5 "), std::string::npos);
  EXPECT_NE(bytes.find("0.152 T\r\n"), std::string::npos);
}

TEST(TextReport, WithoutSecondariesTheListsAreEmpty) {
  record::DesignRecord r = WorkedExample();
  // Clearing every voltage leaves both headings with no rows, even though the turns and wires from
  // WorkedExample stay filled.
  for (std::size_t k = 0; k < calc::kSecondaryCount; ++k) r[record::Secondary(record::Field::U21, k)] = "";
  EXPECT_EQ(common::Cp1251ToUtf8(ComposeTextReport(r)), kHead + kResults + kTail);
}

TEST(TextReport, AnySupplySelectorButZeroIsAlternatingCurrent) {
  struct Case {
    int setevoe;
    const char* wording;
  };
  // The cases 5 and -1 show that the report tests only for nonzero.
  const Case cases[] = {{0, "В, постоянного тока\r\n"},
                        {1, "В, переменного тока\r\n"},
                        {5, "В, переменного тока\r\n"},
                        {-1, "В, переменного тока\r\n"}};
  for (const Case& c : cases) {
    record::DesignRecord r = WorkedExample();
    r.setevoe = c.setevoe;
    EXPECT_NE(common::Cp1251ToUtf8(ComposeTextReport(r)).find(c.wording), std::string::npos) << c.setevoe;
  }
}

TEST(TextReport, IsWrittenToDiskOrTheFailureIsReported) {
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("quenmar-report-" + std::to_string(rd()));
  fs::create_directories(dir);
  const record::DesignRecord r = WorkedExample();
  EXPECT_TRUE(WriteTextReport(dir / "report.txt", r));
  // The file holds exactly the composed bytes, so the write changes neither line ends nor
  // encoding.
  EXPECT_EQ(common::ReadFileBytes(dir / "report.txt").value(), ComposeTextReport(r));
  // The "missing" subdirectory is never created, so this write must fail, and the failure must
  // name the full target path.
  const common::Status<common::FileError> s = WriteTextReport(dir / "missing" / "report.txt", r);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.failure().subject, (dir / "missing" / "report.txt").string());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quenmar::project
