/*
 * Applies a stylesheet held in memory to a document held in memory and hands back the serialised
 * result. A run checks the sizes, installs the library hooks, parses both inputs, compiles the
 * stylesheet, builds a context that refuses files and network, transforms and writes out. The
 * library callbacks have no way to return anything to run(), so they leave their findings in two
 * thread-local variables, the message text and a refusal flag. A raised flag fails the run even
 * where a document came out.
 */
#include "XsltTransform.h"

#include "KornstatText.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <limits>
#include <memory>
#include <mutex>

namespace {

// libxml2 and libxslt report through process-wide callbacks; each run
// collects what is said on its own thread.
thread_local QString *t_messages = nullptr;
// Set when the transformation reached for a file or the network.
thread_local bool t_refused = false;

// Formats into a fixed buffer, so one message is cut at 1023 bytes. The size is tested before the
// append: the text may pass 4096 characters by one message and then stops growing.
void collect(void *, const char *format, ...)
{
    // Outside a run the pointer is null and the message is dropped.
    if (!t_messages)
        return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (t_messages->size() < 4096)
        t_messages->append(QString::fromUtf8(buffer));
}

// Every document a stylesheet asks for (document(), xsl:import, xsl:include)
// is refused: transformations see only the data they are given.
xmlDocPtr refuseLoad(const xmlChar *uri, xmlDictPtr, int, void *, xsltLoadType)
{
    // The flag is what fails the run; the message alone could be lost to the cap in collect().
    t_refused = true;
    collect(nullptr, "access refused: %s\n", uri ? reinterpret_cast<const char *>(uri) : "");
    return nullptr;
}

// Answering 0 tells libxslt that the access is denied.
int refuseAccess(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char *value)
{
    t_refused = true;
    collect(nullptr, "access refused: %s\n", value ? value : "");
    return 0;
}

// Set on every run: libxml2 keeps its error hook per thread.
void installHooks()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    xmlSetGenericErrorFunc(nullptr, collect);
    xsltSetGenericErrorFunc(nullptr, collect);
    xsltSetLoaderFunc(refuseLoad);
}

// These deleters pair each library object with its own free function, so the many early returns in
// run() release whatever was made so far.
struct DocFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
struct StyleFree
{
    void operator()(xsltStylesheet *style) const { xsltFreeStylesheet(style); }
};
struct ContextFree
{
    void operator()(xsltTransformContext *ctxt) const { xsltFreeTransformContext(ctxt); }
};
struct PrefsFree
{
    void operator()(xsltSecurityPrefs *prefs) const { xsltFreeSecurityPrefs(prefs); }
};
struct ParserFree
{
    void operator()(xmlParserCtxt *ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// Well-formed, without a DTD, entities or network access; nullptr with
// *error otherwise.
Doc parse(const QByteArray &xml, bool stylesheet, QString *error)
{
    // Kept beyond the read so that its last error can still be quoted below.
    std::unique_ptr<xmlParserCtxt, ParserFree> parser(xmlNewParserCtxt());
    if (!parser) {
        *error = KornstatText::tr("Out of memory.");
        return nullptr;
    }
    // NONET keeps the parser itself off the network, and NOCDATA turns CDATA sections into
    // ordinary text nodes. The cast to int relies on the size check at the start of run().
    Doc doc(xmlCtxtReadMemory(parser.get(), xml.constData(), int(xml.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOCDATA));
    if (!doc) {
        const xmlError *last = xmlCtxtGetLastError(parser.get());
        const QString reason = last && last->message ? QString::fromUtf8(last->message).trimmed() : QString();
        *error = stylesheet
                     ? KornstatText::tr("The transformation document is not well-formed XML: %1").arg(reason)
                     : KornstatText::tr("The source document is not well-formed XML: %1").arg(reason);
        return nullptr;
    }
    // Looked for on the finished tree, since a document with a DTD can be perfectly well-formed.
    if (doc->intSubset || doc->extSubset) {
        *error = stylesheet
                     ? KornstatText::tr("The transformation document holds a document type "
                                        "declaration, which is not accepted.")
                     : KornstatText::tr("The source document holds a document type declaration, which is "
                                        "not accepted.");
        return nullptr;
    }
    return doc;
}

} // namespace

// The result is emptied first and filled only just before true is returned. With a null error the
// messages go to a local string.
bool XsltTransform::run(const QByteArray &stylesheet, const QByteArray &source, QByteArray *result,
                        QString *error, const DataPacketLimits &limits)
{
    QString ignored;
    QString &message = error ? *error : ignored;
    message.clear();
    result->clear();
    // The int bound holds whatever limit the caller gives, because the parser takes its length as
    // an int.
    if (stylesheet.size() > limits.maxBytes || source.size() > limits.maxBytes ||
        stylesheet.size() > std::numeric_limits<int>::max() ||
        source.size() > std::numeric_limits<int>::max()) {
        message = KornstatText::tr("The document is too large.");
        return false;
    }
    installHooks();
    QString said;
    t_messages = &said;
    t_refused = false;
    // Declared after said and so destroyed before it: the pointer is cleared on every way out
    // while the string still exists.
    struct Reset
    {
        ~Reset() { t_messages = nullptr; }
    } reset;

    Doc styleDoc = parse(stylesheet, true, &message);
    if (!styleDoc)
        return false;
    Doc sourceDoc = parse(source, false, &message);
    if (!sourceDoc)
        return false;
    // A stylesheet that is made owns its document; a failed one leaves it to us.
    std::unique_ptr<xsltStylesheet, StyleFree> style(xsltParseStylesheetDoc(styleDoc.get()));
    // Without the release both smart pointers would free the same tree.
    if (style)
        styleDoc.release();
    // A stylesheet object can come back with errors counted in it, so a non-null pointer is not
    // enough.
    if (!style || style->errors > 0 || t_refused) {
        message = KornstatText::tr("The transformation document is not a valid transformation: %1")
                      .arg(said.trimmed());
        return false;
    }

    // The context refers to the preferences, the stylesheet and the source, so it is declared last
    // and freed first.
    std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(xsltNewSecurityPrefs());
    std::unique_ptr<xsltTransformContext, ContextFree> ctxt(
        xsltNewTransformContext(style.get(), sourceDoc.get()));
    if (!prefs || !ctxt) {
        message = KornstatText::tr("Out of memory.");
        return false;
    }
    for (xsltSecurityOption option :
         {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
          XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, refuseAccess);
    if (xsltSetCtxtSecurityPrefs(prefs.get(), ctxt.get()) != 0) {
        message = KornstatText::tr("The transformation could not be secured.");
        return false;
    }
    xsltSetTransformErrorFunc(ctxt.get(), nullptr, collect);
    Doc out(xsltApplyStylesheetUser(style.get(), sourceDoc.get(), nullptr, nullptr, nullptr, ctxt.get()));
    // A transformation that stopped or hit an error can still return a partial document, hence the
    // state test.
    if (!out || ctxt->state != XSLT_STATE_OK || t_refused) {
        message = KornstatText::tr("The transformation failed: %1").arg(said.trimmed());
        return false;
    }
    xmlChar *text = nullptr;
    int length = 0;
    // An empty result may leave text null with length 0, which gives an empty byte array below.
    if (xsltSaveResultToString(&text, &length, out.get(), style.get()) != 0) {
        message = KornstatText::tr("The transformation's result could not be written.");
        return false;
    }
    // Taken over before the size check, so the buffer goes back to xmlFree on that return too.
    const std::unique_ptr<xmlChar, void (*)(void *)> owned(text, xmlFree);
    if (length > limits.maxBytes) {
        message = KornstatText::tr("The transformation's result is too large.");
        return false;
    }
    *result = QByteArray(reinterpret_cast<const char *>(text), length);
    return true;
}
