/*
 * Loads the module that supplies the chart windows, checks it, and routes the menu commands to its
 * functions. The entries live in one function-local optional. LinkChartWindows fills it directly
 * in programs that build the windows in. Otherwise the first open command loads the module from
 * ChartModuleCandidates and keeps the entries for the rest of the run. A failed load leaves the
 * optional empty and shows ChartModuleMessage over the session's home window, so the next command
 * tries again.
 */
#include "ui/chart_windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <optional>

#include "present/calculation.h"
#include "ui/design_session.h"
#include "ui/modal.h"
#include "ui/qt_text.h"

namespace quenmar::ui {
namespace {

// The module's file name and its one exported function.
constexpr char kModuleFile[] = "quenmar-charts.so";
// LoadChartModule copies the struct that this function's pointer leads to, so the struct only has
// to be valid during that call.
constexpr char kEntriesSymbol[] = "quenmar_chart_windows";

std::optional<ChartWindowEntries>& Entries() {
  // Being a function-local static, it is constructed on first use, whether LinkChartWindows or an
  // open command gets there first.
  static std::optional<ChartWindowEntries> entries;
  return entries;
}

const ChartWindowEntries* EntriesOrTell(DesignSession& session) {
  if (!Entries()) {
    auto loaded = LoadChartModule(ChartModuleCandidates());
    // Nothing is stored on failure, so the load is attempted again at the next call.
    if (!loaded) {
      ShowMessage(session.home(), ToQString(present::kMessageTitle), ChartModuleMessage(loaded.failure()));
      return nullptr;
    }
    Entries() = *loaded;
  }
  return &*Entries();
}

}  // namespace

void LinkChartWindows(const ChartWindowEntries& entries) { Entries() = entries; }

QStringList ChartModuleCandidates() {
  const QDir program(QCoreApplication::applicationDirPath());
  // cleanPath folds the relative folder's ".." parts. The installed place is tried before the
  // program's own folder.
  return {QDir::cleanPath(program.filePath(QStringLiteral(QUENMAR_MODULE_DIR_RELATIVE "/") + kModuleFile)),
          program.filePath(QString::fromLatin1(kModuleFile))};
}

common::Result<ChartWindowEntries, ChartModuleReason> LoadChartModule(const QStringList& candidates) {
  QString file;
  for (const QString& candidate : candidates)
    if (QFileInfo(candidate).isFile()) {
      file = candidate;
      break;
    }
  if (file.isEmpty())
    return ChartModuleFailure(ChartModuleReason::NotFound, 0, candidates.value(0).toStdString());
  QLibrary module(file);  // never unloaded: its windows live as long as the program
  // Every symbol found now, or the load fails here: not at a later click.
  module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  if (!module.load())
    return ChartModuleFailure(ChartModuleReason::NotLoaded, 0, file.toStdString(), {}, module.errorString().toStdString());
  using EntriesFunction = const ChartWindowEntries* (*)();
  const auto entries = reinterpret_cast<EntriesFunction>(module.resolve(kEntriesSymbol));
  const ChartWindowEntries* e = entries ? entries() : nullptr;
  // Any one of the three pointers missing counts as NoEntries, because calling a null entry would
  // crash later.
  if (e == nullptr || e->version == nullptr || e->openPlots == nullptr || e->openSimulation == nullptr)
    return ChartModuleFailure(ChartModuleReason::NoEntries, 0, file.toStdString());
  // The version strings must match exactly.
  if (QLatin1String(e->version) != QLatin1String(QUENMAR_VERSION))
    return ChartModuleFailure(ChartModuleReason::OtherVersion, 0, file.toStdString(), {}, e->version);
  return *e;
}

QString ChartModuleMessage(const ChartModuleFailure& failure) {
  const QString file = ToQString(failure.subject);
  QString why;
  switch (failure.reason) {
    case ChartModuleReason::NotFound:
      why = QStringLiteral("Не найден модуль графиков %1.").arg(file);
      break;
    case ChartModuleReason::NotLoaded:
      why = QStringLiteral("Не удалось загрузить модуль графиков %1:\n%2").arg(file, ToQString(failure.detail));
      break;
    case ChartModuleReason::NoEntries:
      why = QStringLiteral("Файл %1 не является модулем графиков Quenmar.").arg(file);
      break;
    case ChartModuleReason::OtherVersion:
      why = QStringLiteral("Модуль графиков %1 от версии %2, а программа версии %3.")
                .arg(file, ToQString(failure.detail), QStringLiteral(QUENMAR_VERSION));
      break;
  }
  // The message names both windows, adds the reason, then says the rest of the program still
  // works.
  return QStringLiteral("Окна \"Графики\" и \"Моделирование\" недоступны. ") + why +
         QStringLiteral("\nПереустановите программу; остальные окна работают как обычно.");
}

void OpenPlotsWindow(DesignSession& session) {
  // Does nothing more when loading failed, since EntriesOrTell has already shown the message.
  if (const ChartWindowEntries* e = EntriesOrTell(session)) e->openPlots(session);
}

void OpenSimulationWindow(DesignSession& session) {
  if (const ChartWindowEntries* e = EntriesOrTell(session)) e->openSimulation(session);
}

}  // namespace quenmar::ui
