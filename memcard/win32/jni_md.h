/* Machine-dependent JNI definitions for 32-bit Windows, used by the cross build together
 * with the JDK's platform-independent jni.h (the JDK here ships only the Linux variant).
 * On this platform JNI functions use the standard-call convention, and jint is 32 bits. */
#ifndef _JAVASOFT_JNI_MD_H_
#define _JAVASOFT_JNI_MD_H_

/* The bridge names its exports in its .def file, so nothing is exported by attribute. */
#ifndef JNIEXPORT
#define JNIEXPORT
#endif
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif /* !_JAVASOFT_JNI_MD_H_ */
