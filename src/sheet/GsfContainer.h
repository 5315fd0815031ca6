#pragma once
// The two containers of Excel workbooks, through libgsf: the OLE2 compound file of
// .xls and the ZIP package of .xlsx, both opened over bytes held in memory.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <gsf/gsf-infile.h>
#include <gsf/gsf-input.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace qelvano::sheet {

struct GObjectUnref {
    void operator()(void* object) const;
};
using GsfInputPtr = std::unique_ptr<GsfInput, GObjectUnref>;
using GsfInfilePtr = std::unique_ptr<GsfInfile, GObjectUnref>;

// libgsf is initialised once per process, on first use; what it logs about damaged
// files is dropped, since the reader reports those itself.
void EnsureGsfInitialised();

// An input over data, which must outlive it.
GsfInputPtr MemoryInput(QByteArrayView data);

// Null when the input is not an OLE2 compound file / a ZIP archive.
GsfInfilePtr OpenOle2(GsfInput* input);
GsfInfilePtr OpenZip(GsfInput* input);

// A direct child of an OLE2 storage, name compared without letter case; null when absent.
GsfInputPtr OleChild(GsfInfile* storage, const char* name);

// A ZIP member by its path ("xl/worksheets/sheet1.xml"), each step compared without
// letter case as OPC part names are; null when absent or not a file.
GsfInputPtr ZipMember(GsfInfile* root, const QString& path);

// The input's declared size. Throws UserError: TooMuchData past maxBytes (checked before
// anything is inflated, so a ZIP bomb costs nothing), Damaged when it has none.
std::int64_t CheckedSize(GsfInput* input, std::int64_t maxBytes);

// Hands the input's bytes in chunks to consume. Throws UserError: TooMuchData when the
// declared or actual size exceeds maxBytes, Damaged when the data cannot be read (a
// broken sector chain, a corrupt deflate stream, fewer bytes than declared).
void ReadChunks(GsfInput* input, std::int64_t maxBytes,
                const std::function<void(const char* data, std::size_t size)>& consume);
QByteArray ReadAll(GsfInput* input, std::int64_t maxBytes);

} // namespace qelvano::sheet
