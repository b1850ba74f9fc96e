#pragma once

#include "DataPacketXml.h"

#include <QByteArray>
#include <QString>

// Runs an XSLT 1.0 transformation (libxslt) over an XML document held in
// memory. Transformation documents come from outside the program, so a
// transformation reads and writes nothing but its two inputs and its
// result: no file or network access (document(), xsl:import, xsl:include,
// output documents), no DTDs, and the sizes of a data packet.
class XsltTransform
{
public:
    // The transformed document, serialised as its xsl:output asks; false
    // with a readable *error when the transformation document is not
    // well-formed or not a valid stylesheet, when it fails, or when it tries
    // to reach anything outside. Never throws.
    static bool run(const QByteArray &stylesheet, const QByteArray &source, QByteArray *result,
                    QString *error, const DataPacketLimits &limits = DataPacketLimits());
};
