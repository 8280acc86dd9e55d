/*
 * Runs the bank tool on the program's arguments as UTF-8, passing the sample folder found beside
 * the program, and returns the tool's exit code. Out-of-memory and other exceptions are reported
 * on stderr after stdout is flushed, and the program then exits with ExitCannotRun.
 */
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "BankTool.h"
#include "FileIo.h"

// The sample bank as installed, relative to the program's folder; none
// where the build installs no sample.
#ifndef GMDSS_SAMPLE_FROM_BIN
#define GMDSS_SAMPLE_FROM_BIN ""
#endif

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    gmdss::UseUtf8Console();
    try {
        const std::string sample = gmdss::bank::InstalledSampleDir(gmdss::ProgramFolder(), GMDSS_SAMPLE_FROM_BIN);
        const int code = gmdss::bank::RunBankTool(gmdss::ProgramArguments(argc, argv), std::cout, std::cerr, sample);
        std::cout.flush();
        return code;
    } catch (const std::bad_alloc&) {
        std::cout.flush();
        std::cerr << "gmdss-bank: не хватило памяти\n";
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "gmdss-bank: " << e.what() << "\n";
    }
    return gmdss::bank::ExitCannotRun;
}
