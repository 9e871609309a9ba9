// The series helpers of the chart windows: the split of a contract id into
// code and exchange, and the merge of pushed rows into a held series of
// columns (QuoteKline's nine, QuoteMin's twenty-eight). A series message
// holds one repeated numeric field per column and a row is the same index
// in every column; "Time" orders the rows. Columns of unequal length are
// read only up to the shortest one, so a short column is never read past
// its end. Pure functions on values the caller owns: any thread.
#pragma once

#include <string>

#include "ztwnd/ZtWndExport.h"

namespace google::protobuf {
class Message;
}

// Splits "Au(T+D).SGE" at its last point into "Au(T+D)" and "SGE"; false
// (and both left as they were) for an id without a point.
ZTWND_API bool SplitContractId(const std::string& id, std::string& code, std::string& exchange);

// Rows of a series: the length of its shortest column (0 without columns).
ZTWND_API int SeriesRows(const google::protobuf::Message& series);

// Merges the rows of `pushed` into `held` (both of one message type), in
// order: held is first cut to its rows; a row with the Time of held's last
// row replaces that row in every column, a later one is appended, an
// earlier one is dropped; into an empty series the first row is appended.
// Returns how many rows were replaced or appended.
ZTWND_API int MergeSeriesRows(google::protobuf::Message& held, const google::protobuf::Message& pushed);
