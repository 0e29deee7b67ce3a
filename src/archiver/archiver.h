// ZOLLZH.EXE: the machine's own LZH archiver, in the style of LHA.
//     ZOLLZH u ARCHIVE[.LZH] FILE... | @LIST    add or update
//     ZOLLZH x [-f] ARCHIVE[.LZH] [NAME...]     extract here (-f: overwrite)
//     ZOLLZH l ARCHIVE[.LZH]                    list
#pragma once

namespace archiver {

int ArchiverMain(int argc, char** argv);

}  // namespace archiver
