// Writes "POS-Schema.txt": the schema batch of every dialect, each byte complemented as the
// back office expects to find it.
#include "platform/SchemaScript.h"

#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pos_schema OUTPUT\n");
        return 2;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = SchemaScript::posSchemaFile();
    return out.write(bytes) == bytes.size() ? 0 : 1;
}
