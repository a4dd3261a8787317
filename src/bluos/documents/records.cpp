/*
 * Describes five player replies as field tables and reads them through one shared template. A
 * nested table stands above the one that refers to it, because field takes the inner spec by
 * reference and keeps its address. What may be missing follows from the member types in the record
 * structs, so making a member std::optional there makes the field optional without a change here.
 * A reply comes back as a full record or as one error.
 */
#include "bluos/documents/records.h"

#include "bluos/documents/reader.h"

namespace bluos {

namespace {

using documents::field;
using documents::FieldSpec;
using documents::lenient;
using documents::RecordSpec;

// Field tables in declaration order; the order decides which missing field is named first.

const FieldSpec actionFields[] = {
    field<&Action::name>("@name"),
    field<&Action::url>("@url"),
    field<&Action::state>("@state", lenient),
    field<&Action::interval>("@interval", lenient),
    field<&Action::type>("@type"),
};
const RecordSpec actionSpec{"Action", actionFields};

// The list sits inside a wrapper record, so an empty actions element gives an Actions with no
// entries, while a reply without that element leaves Status::actions unset.
const FieldSpec actionsFields[] = {
    field<&Actions::action>("action", actionSpec),
};
const RecordSpec actionsSpec{"Actions", actionsFields};

// Only etag is a plain member, so it is the one field the reply itself must have. The numbers
// carry the lenient tag: a volume that is not a number stays unset and the rest is still read.
const FieldSpec statusFields[] = {
    field<&Status::etag>("@etag"),
    field<&Status::state>("state"),
    field<&Status::volume>("volume", lenient),
    field<&Status::db>("db", lenient),
    field<&Status::mute>("mute", lenient),
    field<&Status::shuffle>("shuffle", lenient),
    field<&Status::repeat>("repeat", lenient),
    field<&Status::secs>("secs", lenient),
    field<&Status::totlen>("totlen", lenient),
    field<&Status::canSeek>("canSeek", lenient),
    field<&Status::title1>("title1"),
    field<&Status::title2>("title2"),
    field<&Status::title3>("title3"),
    field<&Status::artist>("artist"),
    field<&Status::album>("album"),
    field<&Status::name>("name"),
    field<&Status::image>("image"),
    field<&Status::currentImage>("currentImage"),
    field<&Status::stationImage>("stationImage"),
    field<&Status::service>("service"),
    field<&Status::serviceType>("serviceType"),
    field<&Status::serviceName>("serviceName"),
    field<&Status::serviceIcon>("serviceIcon"),
    field<&Status::isFavourite>("isFavourite", lenient),
    field<&Status::streamUrl>("streamUrl"),
    field<&Status::streamFormat>("streamFormat"),
    field<&Status::quality>("quality"),
    field<&Status::fn>("fn"),
    field<&Status::inputId>("inputId"),
    field<&Status::song>("song", lenient),
    field<&Status::cursor>("cursor", lenient),
    field<&Status::pid>("pid", lenient),
    field<&Status::prid>("prid", lenient),
    field<&Status::sid>("sid", lenient),
    field<&Status::indexing>("indexing", lenient),
    field<&Status::sleep>("sleep"),
    field<&Status::syncStat>("syncStat"),
    field<&Status::actions>("actions", actionsSpec),
};
const RecordSpec statusSpec{"Status", statusFields};

// The text is required, so a master element with only attributes fails the whole SyncStatus.
// reconnecting is strict: a word that is no boolean is an error.
const FieldSpec masterFields[] = {
    field<&Master::port>("@port", lenient),
    field<&Master::reconnecting>("@reconnecting"),
    field<&Master::text>("$text"),
};
const RecordSpec masterSpec{"Master", masterFields};

// Nothing is required here, so a slave element without attributes still adds an entry.
const FieldSpec slaveFields[] = {
    field<&Slave::id>("@id"),
    field<&Slave::port>("@port", lenient),
};
const RecordSpec slaveSpec{"Slave", slaveFields};

const FieldSpec zoneOptionFields[] = {
    field<&ZoneOption::canHaveCentre>("@canHaveCentre"),
    field<&ZoneOption::zoneMaster>("@zoneMaster"),
    field<&ZoneOption::text>("$text"),
};
const RecordSpec zoneOptionSpec{"ZoneOption", zoneOptionFields};

const FieldSpec zoneOptionsFields[] = {
    field<&ZoneOptions::multi>("@multi"),
    field<&ZoneOptions::options>("option", zoneOptionSpec),
};
const RecordSpec zoneOptionsSpec{"ZoneOptions", zoneOptionsFields};

// If several of the plain members are absent, the error names the first in this table: a reply
// with neither etag nor model reports `@etag`.
const FieldSpec syncStatusFields[] = {
    field<&SyncStatus::etag>("@etag"),
    field<&SyncStatus::id>("@id"),
    field<&SyncStatus::port>("@port", lenient),
    field<&SyncStatus::name>("@name"),
    field<&SyncStatus::model>("@model"),
    field<&SyncStatus::modelName>("@modelName"),
    field<&SyncStatus::brand>("@brand"),
    field<&SyncStatus::playerClass>("@class"),
    field<&SyncStatus::icon>("@icon"),
    field<&SyncStatus::mac>("@mac"),
    field<&SyncStatus::version>("@version"),
    field<&SyncStatus::volume>("@volume", lenient),
    field<&SyncStatus::db>("@db", lenient),
    field<&SyncStatus::schemaVersion>("@schemaVersion", lenient),
    field<&SyncStatus::initialized>("@initialized"),
    field<&SyncStatus::master>("master", masterSpec),
    field<&SyncStatus::slaves>("slave", slaveSpec),
    field<&SyncStatus::zoneOptions>("zoneOptions", zoneOptionsSpec),
};
const RecordSpec syncStatusSpec{"SyncStatus", syncStatusFields};

// id and time are strict numbers, so one song with an unreadable time fails the whole page. track,
// discno and date stay text and are not parsed.
const FieldSpec queueSongFields[] = {
    field<&QueueSong::id>("@id"),          field<&QueueSong::service>("@service"), field<&QueueSong::title>("title"),
    field<&QueueSong::art>("art"),         field<&QueueSong::alb>("alb"),          field<&QueueSong::track>("track"),
    field<&QueueSong::discno>("discno"),   field<&QueueSong::date>("date"),        field<&QueueSong::time>("time"),
    field<&QueueSong::quality>("quality"), field<&QueueSong::image>("image"),      field<&QueueSong::fn>("fn"),
};
const RecordSpec queueSongSpec{"QueueSong", queueSongFields};

// The numbers have no lenient tag, unlike shuffle and repeat in statusFields, so a bad one here is
// an error.
const FieldSpec queueFields[] = {
    field<&Queue::length>("@length"),     field<&Queue::id>("@id"),
    field<&Queue::shuffle>("@shuffle"),   field<&Queue::repeat>("@repeat"),
    field<&Queue::modified>("@modified"), field<&Queue::song>("song", queueSongSpec),
};
const RecordSpec queueSpec{"Queue", queueFields};

const FieldSpec presetFields[] = {
    field<&Preset::id>("@id"),
    field<&Preset::name>("@name"),
    field<&Preset::url>("@url"),
    field<&Preset::image>("@image"),
};
const RecordSpec presetSpec{"Preset", presetFields};

// prid is strict here, though statusFields reads its own prid leniently.
const FieldSpec presetsFields[] = {
    field<&Presets::prid>("@prid"),
    field<&Presets::preset>("preset", presetSpec),
};
const RecordSpec presetsSpec{"Presets", presetsFields};

// Names are compared with case, so an attribute written uri is ignored and the item then lacks its
// required `@URI`.
const FieldSpec configurationItemFields[] = {
    field<&ConfigurationItem::id>("@id"),
    field<&ConfigurationItem::uri>("@URI"),
    field<&ConfigurationItem::resultType>("@resultType"),
};
const RecordSpec configurationItemSpec{"ConfigurationItem", configurationItemFields};

const FieldSpec configurationFields[] = {
    field<&Configuration::item>("item", configurationItemSpec),
};
const RecordSpec configurationSpec{"Configuration", configurationFields};

} // namespace

bool playsNow(const Status &status)
{
    // The optional is tested before it is read, so a missing state means not playing. The
    // comparison is exact: "Play" gives false.
    return status.state && (*status.state == u"play" || *status.state == u"stream");
}

DocumentResult<Status> readStatus(const QByteArray &body)
{
    // The type argument and the spec must describe the same struct: the table's functions cast a
    // void pointer to it, so the compiler cannot catch a mismatch.
    return documents::readDocument<Status>(statusSpec, body);
}

DocumentResult<SyncStatus> readSyncStatus(const QByteArray &body)
{
    return documents::readDocument<SyncStatus>(syncStatusSpec, body);
}

DocumentResult<Queue> readQueue(const QByteArray &body)
{
    return documents::readDocument<Queue>(queueSpec, body);
}

DocumentResult<Presets> readPresets(const QByteArray &body)
{
    return documents::readDocument<Presets>(presetsSpec, body);
}

DocumentResult<Configuration> readConfiguration(const QByteArray &body)
{
    // A root with no item elements gives an empty list, not an error.
    return documents::readDocument<Configuration>(configurationSpec, body);
}

} // namespace bluos
