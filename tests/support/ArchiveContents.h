// What an archive holds, read back by the archive component. For the test programs
// that link the archive units.
#pragma once

#include "TComponent.h"
#include "cmp_TNrvnCompress.h"

#include <vector>

// The members' full paths, in the archive's order.
inline std::vector<String> Members(const String& archive) {
    TOwned<TNrvnCompress> reader(Construct<TNrvnCompress>(nullptr));
    reader->SetCompressedFile(archive);
    std::vector<String> members;
    for (int i = 0; i < reader->FileCount(); ++i) members.push_back(reader->Headers()->GetFileHeaders(i)->FilePath);
    return members;
}
