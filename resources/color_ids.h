// Colour management: the named-colour list, the profile database and the table files.
#pragma once

#define IDS_NAMED_COLORS_FILE 14343
#define IDS_NAMED_COLORS_WARN_MISSING 14344
#define IDS_NAMED_COLORS_WARN_READ 14345
#define IDS_NAMED_COLORS_WARN_OTHER 14346
#define IDS_NAMED_COLORS_WARN_PATH 14347
#define IDS_NAMED_COLORS_LAYOUT 14348
#define IDS_NAMED_COLORS_CAPTION 14349
#define IDS_NAMED_COLORS_BUILT_IN 14490

#define IDS_PROFILE_DATABASE_SECTION 14435
#define IDS_PROFILE_DATABASE_KEY 14625
#define IDS_PROFILE_HEADER_CHUNK 14800
#define IDS_PROFILE_FORM_TYPE 14801

// Table types (chunk names of the database; the last two are table files of their own)
// and the file names the tables are read from.
#define IDS_TABLE_TYPE_FIRST 14810
#define IDS_TABLE_TYPE_LAST 14835
#define IDS_TABLE_FILE_FIRST 14848
#define IDS_TABLE_FILE_LAST 14881
