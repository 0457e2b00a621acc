// quaro2-flash-programmer: command line and main flow.
//
// The memory image, S-record files, override data and option decoding live in
// the quaro2_flash_core library; the command-line flow that drives the target
// is not written yet, so the program does nothing and reports a usage error.

int main()
{
  return 16;
}
