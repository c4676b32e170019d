#pragma once
// A TrueType face as a PDF embeds it: the font file cut down to the glyphs a document printed, and the
// figures its font descriptor and width list give. Glyph numbers stay the font's own (the outlines of the
// glyphs not printed are left out, their numbers kept), so a text's glyph numbers go straight into the
// page and the file needs no character map of its own.
//
// Read from the face's own tables through QRawFont, so it serves whatever face the system picked for a
// report's family, Carlito or its fallback.

#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <optional>
#include <set>
#include <vector>

class TrueTypeFace
{
public:
    // Nothing where the face is not a TrueType face with outlines (glyf/loca) that this can cut.
    static std::optional<TrueTypeFace> read(const QRawFont &font);

    int unitsPerEm() const { return m_unitsPerEm; }
    int glyphCount() const { return m_glyphCount; }
    // The advance of a glyph in font units, as the face's horizontal metrics give it.
    int advance(quint32 glyph) const;
    // xMin, yMin, xMax, yMax in font units.
    const int *box() const { return m_box; }
    double italicAngle() const { return m_italicAngle; }
    // The PostScript name (name record 6), else the family and style run together.
    const QString &postScriptName() const { return m_postScriptName; }

    // The font file with the outlines of these glyphs (and of the parts of composite glyphs) only;
    // glyph 0 is always kept.
    QByteArray subset(const std::set<quint32> &glyphs) const;

private:
    QByteArray m_head, m_hhea, m_maxp, m_hmtx, m_loca, m_glyf, m_cvt, m_fpgm, m_prep;
    int m_unitsPerEm = 1000;
    int m_glyphCount = 0;
    int m_longLoca = 0;
    int m_metrics = 0; // hhea.numberOfHMetrics
    int m_box[4] = {0, 0, 0, 0};
    double m_italicAngle = 0;
    QString m_postScriptName;

    quint32 glyphStart(quint32 glyph) const;
};
