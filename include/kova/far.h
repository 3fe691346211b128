/* Far addresses: how a client fills the 4-byte address fields of KOVA's records. Link with -lkovaos.
 * Any thread; none of these takes a lock or enters the kernel. */
#ifndef KOVA_FAR_H
#define KOVA_FAR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Gives up to 65536 bytes, or a function, a far address in this process. 0 when it cannot. */
uint32_t kova_far_lend(void* memory, uint32_t size);
uint32_t kova_far_lend_code(void (*entry)(void));

/* Ends a loan; do so before the memory goes. Any other address is ignored. */
void kova_far_release(uint32_t address);

/* The memory at `address` if this process can reach `size` bytes there, else NULL. */
void* kova_far_resolve(uint32_t address, uint32_t size);

#ifdef __cplusplus
}
#endif

#endif
