/*
 * Runs one-time set-ups on two threads, with the text table's read-ahead started from the
 * constructor.
 */
#include "app/StartupWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <QThread>

#include "core/JaPhraseBreak.h"
#include "core/LanguageContoller.h"
#include "store/StateCipher.h"

bool StartupWarmUp::MarkMainThread() { return QThread::currentThread() != nullptr; }

StartupWarmUp::StartupWarmUp()
    : crypto_([] {
        StateCipher::WarmUp();
        JaPhraseBreak::instance();
      }),
      fonts_([] { FcInit(); }) {
  LanguageContoller::ReadAhead();
}

StartupWarmUp::~StartupWarmUp() {
  // Destroying a std::thread that is still joinable would terminate the process.
  if (crypto_.joinable()) crypto_.join();
  if (fonts_.joinable()) fonts_.join();
}
