// The program's command line: a file to open, --help and --version without a window, and the
// usage for anything else, before any window opens.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

const QString kProgram = QStringLiteral(TAVMIRO_BINARY_DIR "/app/tavmiro");

// The -1 stands for a run with no exit code of its own: one that could not start, timed out or
// crashed. It can't match the 2 expected below.
struct ProgramRun {
  int exitCode = -1;
  QString output;
  QString errors;
};

ProgramRun RunProgram(const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Overrides whatever platform the caller's environment names, so the program needs no display;
  // the other variables are passed on as they are.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
  process.start(kProgram, arguments);
  ProgramRun run;
  // A program that opened its window instead of refusing the arguments would run on, so after 20
  // seconds it is killed, and waited for because a QProcess should not be destroyed while its
  // process runs.
  if (!process.waitForFinished(20000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.output = QString::fromUtf8(process.readAllStandardOutput());
  run.errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

TEST(CommandLine, UnknownOptionsAndASecondFileGiveTheUsageAndExitTwo) {
  for (const QStringList& arguments :
       {QStringList{QStringLiteral("--frobnicate")},
        QStringList{QStringLiteral("a.cmp"), QStringLiteral("b.cmp")}}) {
    const ProgramRun run = RunProgram(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(run.output.isEmpty());
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Usage: tavmiro"))) << run.errors.toStdString();
  }
}

}  // namespace
