#include "host/status.h"

#include "host/console.h"

int Status_Report(const Status& status, std::string_view subject) {
  if (status.ok()) return 1;
  if (!status.message.text().empty())
    con::Say(con::kErr, status.message, {con::Raw(subject), con::Num(status.number)});
  return 0;
}
