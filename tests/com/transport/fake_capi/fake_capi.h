#pragma once
// Control interface of the fake CAPI 2.0 library used by the tests.
//
// The fake exports the capi20_* entry points of the system library (so the
// binding loads it through BV_CAPI_LIBRARY like the real one) plus the
// fakecapi_* functions below, with which a test scripts it:
//   - every message put is recorded (for DATA_B3_REQ followed by its data,
//     fetched from Data64 or from behind the message as the real library does);
//   - messages queued with fakecapi_queue are handed out by get-message in
//     order; a queued DATA_B3_IND carries its data behind the message and gets
//     its Data64 field pointed at it, as the real library delivers it;
//   - a responder, when set, is called after every put (outside the fake's
//     lock) and may queue answers: that is how a test plays a device;
//   - wait-for-message blocks until a message is queued (from any thread),
//     the application is released, or the time-out runs out.
// State is per loaded copy of the library; fakecapi_reset starts afresh.
#ifdef __cplusplus
extern "C" {
#endif

typedef void (*fakecapi_responder)(const unsigned char* msg, unsigned length, void* context);

void fakecapi_reset(void);
/* What capi20_isinstalled answers (0 = installed); register answers the same when not 0. */
void fakecapi_set_installed(unsigned info);
/* What the next registrations answer: the info and the application id given out. */
void fakecapi_set_register(unsigned info, unsigned applId);
void fakecapi_queue(const unsigned char* msg, unsigned length);
void fakecapi_set_responder(fakecapi_responder responder, void* context);
unsigned fakecapi_put_count(void);
/* Copies record index into out (at most max bytes); returns its full length, 0 when there is none. */
unsigned fakecapi_put_record(unsigned index, unsigned char* out, unsigned max);
/* Calls so far of "isinstalled", "register", "release", "put", "get", "wait". */
unsigned fakecapi_calls(const char* name);
/* The arguments of the last register: logical connections, B3 blocks, B3 block size. */
void fakecapi_last_register(unsigned out[3]);
/* Puts of this command word (0 = none) are recorded but answered with info, without the responder. */
void fakecapi_refuse_put(unsigned commandWord, unsigned info);
/* Applications registered and not yet released. */
unsigned fakecapi_registered(void);

#ifdef __cplusplus
}
#endif
