#include "app/application.h"

int main(int argc, char** argv) { return TApplication_Main(argc, argv); }
