#pragma once
// JNI natives of the Java class quarn.QuarnPRCJNI (SWIG's wrapper conventions, module QuarnPRC): make
// and destroy PRC readers and parameters. Objects cross as 64-bit handles, each followed by its Java
// proxy where SWIG passes one. Errors are thrown as Java exceptions; no C++ exception ever leaves
// these functions. Built only where the JDK's JNI headers are found.

#include <jni.h>

extern "C" {

JNIEXPORT jlong JNICALL Java_quarn_QuarnPRCJNI_new_1PRC_1ReaderParameters(JNIEnv* env, jclass);
// A zero handle does nothing.
JNIEXPORT void JNICALL Java_quarn_QuarnPRCJNI_delete_1PRC_1ReaderParameters(JNIEnv* env, jclass, jlong parameters);
JNIEXPORT jlong JNICALL Java_quarn_QuarnPRCJNI_PRC_1ReaderParameters_1SWIGUpcast(JNIEnv* env, jclass, jlong parameters);

JNIEXPORT jlong JNICALL Java_quarn_QuarnPRCJNI_new_1PRC_1Reader(JNIEnv* env, jclass);
// A zero handle does nothing.
JNIEXPORT void JNICALL Java_quarn_QuarnPRCJNI_delete_1PRC_1Reader(JNIEnv* env, jclass, jlong reader);
JNIEXPORT jlong JNICALL Java_quarn_QuarnPRCJNI_PRC_1Reader_1SWIGUpcast(JNIEnv* env, jclass, jlong reader);
// A new parameters handle sharing the reader's implementation; the caller deletes it.
JNIEXPORT jlong JNICALL Java_quarn_QuarnPRCJNI_PRC_1Reader_1Parameters(JNIEnv* env, jclass, jlong reader, jobject);
// A zero parameters handle throws java.lang.NullPointerException "quarn::PRC_ReaderParameters & is
// null", and the reader keeps its parameters.
JNIEXPORT void JNICALL Java_quarn_QuarnPRCJNI_PRC_1Reader_1SetParameters(JNIEnv* env, jclass, jlong reader, jobject,
                                                                         jlong parameters, jobject);

// Our additions, named as SWIG names members of the host bases: the settings that show which
// parameters are shared, and the read.
JNIEXPORT jdouble JNICALL Java_quarn_QuarnPRCJNI_Base_1ReaderParameters_1UnitScale(JNIEnv* env, jclass,
                                                                                   jlong parameters, jobject);
JNIEXPORT void JNICALL Java_quarn_QuarnPRCJNI_Base_1ReaderParameters_1SetUnitScale(JNIEnv* env, jclass,
                                                                                   jlong parameters, jobject,
                                                                                   jdouble scale);
JNIEXPORT jboolean JNICALL Java_quarn_QuarnPRCJNI_Base_1Reader_1ReadFile(JNIEnv* env, jclass, jlong reader, jobject,
                                                                         jstring fileName);
// Why the last read failed (Base_Reader::LastError); empty when it did not fail. Made from the UTF-16
// text itself, so that no character is lost to the JNI's modified UTF-8.
JNIEXPORT jstring JNICALL Java_quarn_QuarnPRCJNI_Base_1Reader_1LastError(JNIEnv* env, jclass, jlong reader, jobject);

} // extern "C"
