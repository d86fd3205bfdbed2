// Compiled against the header javac derives from a QuarnPRCJNI class (ours, or SWIG's): a native
// whose parameters differ from that declaration is a conflicting declaration of a C function and
// stops the build, where at run time it would read its arguments from the wrong places.
#include <quarn_QuarnPRCJNI.h>

#include <PRC_JavaEntryPoints.hxx>
