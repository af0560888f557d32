/* libjpeg's header as the framework includes it, inside a namespace of its own. libjpeg's
   Windows configuration leaves out its "boolean" type (unsigned char) when the Windows
   headers were read first, since they declare the same type globally; the framework names
   it inside that namespace, so it is declared there too, as the same type. */
#ifdef __RPCNDR_H__
typedef unsigned char boolean;
#endif
#include_next <jpeglib.h>
