/*
 * A job starts out neither finished nor successful until the sequencer stores its outcome.
 */
#include "async/AsyncOperation.h"

AsyncOperation::AsyncOperation() : success(false), finished(false) {}

AsyncOperation::~AsyncOperation() {}
