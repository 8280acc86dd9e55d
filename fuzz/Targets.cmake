# The fuzz targets: name, source, and the libraries they need. Included by
# fuzz/ (libFuzzer builds) and tests/reliability/ (replay builds).
set(GMDSS_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(GMDSS_FUZZ_TARGETS line_reader selection protocol bank_check results_input)
set(GMDSS_FUZZ_SOURCE_line_reader LineReaderFuzz.cpp)
set(GMDSS_FUZZ_SOURCE_selection SelectionFuzz.cpp)
set(GMDSS_FUZZ_SOURCE_protocol ProtocolFuzz.cpp)
set(GMDSS_FUZZ_SOURCE_bank_check BankCheckFuzz.cpp)
set(GMDSS_FUZZ_SOURCE_results_input ResultsFuzz.cpp)
set(GMDSS_FUZZ_LIBS_line_reader gmdss_base)
set(GMDSS_FUZZ_LIBS_selection gmdss_journal)
set(GMDSS_FUZZ_LIBS_protocol gmdss_journal)
set(GMDSS_FUZZ_LIBS_bank_check gmdss_bank_tool)
set(GMDSS_FUZZ_LIBS_results_input gmdss_results_core)

# The bank tool may be missing from a partial tree.
if(NOT TARGET gmdss_bank_tool)
  list(REMOVE_ITEM GMDSS_FUZZ_TARGETS bank_check)
endif()
if(NOT TARGET gmdss_results_core)
  list(REMOVE_ITEM GMDSS_FUZZ_TARGETS results_input)
endif()
