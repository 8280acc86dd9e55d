/*
 * Runs the gmdss-bank command on the program's arguments and turns a std::exception that escapes
 * it into a message on the error stream and ExitCannotRun.
 */
#include <exception>
#include <iostream>
#include <new>

#include "BankTool.h"
#include "FileIo.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    gmdss::UseUtf8Console();
    try {
        const int code = gmdss::bank::RunBankTool(gmdss::ProgramArguments(argc, argv), std::cout, std::cerr);
        std::cout.flush();
        return code;
    } catch (const std::bad_alloc&) {
        // Standard output is flushed first, so what the command already printed stays ahead of the
        // error message.
        std::cout.flush();
        std::cerr << "gmdss-bank: не хватило памяти\n";
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "gmdss-bank: " << e.what() << "\n";
    }
    return gmdss::bank::ExitCannotRun;
}
