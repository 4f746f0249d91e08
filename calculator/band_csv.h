#pragma once
// The band as a table for spreadsheet programs: frequency and every quantity
// the band window shows, one row a point. Numbers carry the user's decimal
// separator; under a comma the cells are separated by ';', as spreadsheet
// programs there expect, otherwise by ','.

#include <string>

#include "calculator/band.h"

namespace calculator {

char csvDelimiter(char decimalSeparator) noexcept;

// The whole table, UTF-8, rows ended by CR LF. A value without bound (the
// VSWR of a total reflection, the return loss of a matched load) is an
// empty cell, which spreadsheets and data readers take as missing.
std::string bandCsv(const BandView& view, char decimalSeparator);

} // namespace calculator
