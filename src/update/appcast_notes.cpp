#include "update/appcast_notes.h"

namespace appcast {

namespace {

// Text and attribute values written back as markup: &, <, > and " escaped.
QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

// Writes the elements inside the notes back as markup, and keeps their text as written for
// notes that hold no element.
class NotesWriter {
public:
    void start(const QXmlStreamReader &xml)
    {
        closeTag();
        hasElements_ = true;
        markup_ += u'<' + xml.name();
        for (const QXmlStreamAttribute &attribute : xml.attributes())
            markup_ += u' ' + attribute.qualifiedName() + QLatin1String("=\"") + escaped(attribute.value())
                + u'"';
        tagOpen_ = true;
    }

    void end(const QXmlStreamReader &xml)
    {
        // An element with nothing inside stays one tag, as <br/> was written.
        if (tagOpen_)
            markup_ += QLatin1String("/>");
        else
            markup_ += QLatin1String("</") + xml.name() + u'>';
        tagOpen_ = false;
    }

    void characters(const QXmlStreamReader &xml)
    {
        closeTag();
        text_ += xml.text();
        markup_ += escaped(xml.text());
    }

    void entity(const QXmlStreamReader &xml)
    {
        closeTag();
        text_ += xml.text();
        markup_ += u'&' + xml.name() + u';';
    }

    QString notes() const { return hasElements_ ? markup_ : text_; }

private:
    void closeTag()
    {
        if (tagOpen_)
            markup_ += u'>';
        tagOpen_ = false;
    }

    QString text_;
    QString markup_;
    bool hasElements_ = false;
    bool tagOpen_ = false;
};

} // namespace

QString readNotes(QXmlStreamReader &xml)
{
    NotesWriter writer;
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            writer.start(xml);
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 0)
                return writer.notes();
            --depth;
            writer.end(xml);
            break;
        case QXmlStreamReader::Characters:
            writer.characters(xml);
            break;
        case QXmlStreamReader::EntityReference:
            writer.entity(xml);
            break;
        default: // comments and processing instructions say nothing to the reader
            break;
        }
    }
    return {};
}

} // namespace appcast
