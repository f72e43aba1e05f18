/*
 * Sorts an array of pointers in place by recursive halving and merging through aux.
 */
#include "model/core/containers.h"

void MergeSort(void** a, void** aux, long lo, long hi, bool (*less)(void*, void*)) {
    if (lo >= hi) return;
    long mid = (lo + hi) / 2;
    MergeSort(a, aux, lo, mid, less);
    MergeSort(a, aux, mid + 1, hi, less);
    for (long k = lo; k <= mid; ++k) aux[k] = a[k];
    // Reversed, the second half ends next to the first, so i and j need no bounds test.
    for (long k = 0; k <= hi - mid - 1; ++k) aux[mid + 1 + k] = a[hi - k];
    long i = lo, j = hi;
    for (long k = lo; k <= hi; ++k) {
        if (less(aux[i], aux[j]))
            a[k] = aux[i++];
        else
            a[k] = aux[j--];
    }
}
