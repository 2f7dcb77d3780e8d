#pragma once
// The fields of a material record as text, for tests that compare records.
#include "../text/FileFixtures.h"
#include "data/TextureDataTable.h"

#include <QByteArrayList>

// The fields of a record as text, so that a comparison shows them all.
inline QByteArrayList Fields(const TTextureInfo& r) {
    return {Q(r.MethodName),
            Q(r.TextureFile),
            r.ByCount ? "by count" : "by size",
            QByteArray::number(r.RealSize, 'g', 17),
            QByteArray::number(r.SheetCount),
            Q(r.MakerName),
            Q(r.TelephoneNo),
            Q(r.URL),
            QByteArray::number(r.UnitPrice, 'g', 17),
            Q(r.Notice)};
}
