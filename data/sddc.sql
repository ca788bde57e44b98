-- The library file sddc.cee that ships beside the program: both tables, empty.
CREATE TABLE 历史记录 (id INTEGER PRIMARY KEY AUTOINCREMENT, 电影名称 TEXT, url TEXT);
CREATE TABLE 我的收藏 (id INTEGER PRIMARY KEY AUTOINCREMENT, 电影名称 TEXT, url TEXT);
