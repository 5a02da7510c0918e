// Test support: the dictionary's operations answering 1 or 0 and saying
// what they answer through the program's reporter, as a command does, for
// tests that compare what reaches the console.
#pragma once

#include "app/report.h"
#include "dict/dict.h"

inline int Dict_ReadSaid(Dict& dict, UWS& set) {
  dict.waiting = Report_Waiting;
  return Report_Dict(dict, Dict_Read(dict, set));
}
inline int Dict_ClaimSaid(Dict& dict) {
  dict.waiting = Report_Waiting;
  return Report_Dict(dict, Dict_Claim(dict));
}
inline int Dict_WriteSaid(Dict& dict, const UWS& set) { return Report_Dict(dict, Dict_Write(dict, set)); }
inline int Dict_CheckSaid(Dict& dict, const UWS& set) { return Report_Dict(dict, Dict_Check(dict, set)); }
// The status report of command @ as the command says it: 1 when said.
inline int Dict_StatusSaid(const Dict& dict, const UWS& set) {
  DictReport report;
  if (!Report(Dict_Status(dict, set, report))) return 0;
  Report_DictStatus(report);
  return 1;
}
