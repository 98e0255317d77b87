// Word pools the seeded data draws its names, places and texts from.
#pragma once

#include <array>
#include <string_view>

namespace qor::sandbox::names {

using std::string_view_literals::operator""sv;

// Compile-time pools of Chinese words and phrases from which records of people, places, companies,
// goods and service work can be filled in. Each pool is a std::array whose length follows from its
// initialisers, so code that indexes by std::size, such as Rng::Pick, takes in a new entry without
// further change. Length and order both matter: once a pool grows or is reordered, the same draw
// can land on another word, which changes the data a given seed yields.
inline constexpr std::array kSurnames = {"王"sv, "李"sv, "张"sv, "刘"sv, "陈"sv, "杨"sv, "赵"sv,
                                         "黄"sv, "周"sv, "吴"sv, "徐"sv, "孙"sv, "马"sv, "朱"sv,
                                         "胡"sv, "郭"sv, "何"sv, "林"sv, "高"sv, "罗"sv};
// With 24 entries, a draw of 50 in Rng::Pick gives index 50 % 24 = 2, the third name; a 25th entry
// would turn the same draw into index 0.
inline constexpr std::array kGivenNames = {"伟"sv, "芳"sv, "娜"sv,   "敏"sv,   "静"sv,   "丽"sv,
                                           "强"sv, "磊"sv, "军"sv,   "洋"sv,   "勇"sv,   "艳"sv,
                                           "杰"sv, "娟"sv, "涛"sv,   "明"sv,   "超"sv,   "秀英"sv,
                                           "霞"sv, "平"sv, "志强"sv, "海燕"sv, "建国"sv, "晓东"sv};

// One row ties a city to its own districts and coordinates, so a record must take all its parts
// from the same row to stay geographically consistent.
struct Place {
  std::string_view province;
  std::string_view city;
  // A row with fewer than three districts would still compile and leave empty names at the end.
  std::array<std::string_view, 3> districts;
  double latitude;
  double longitude;
};
// Each row spells out Place because the array's element type is deduced from it.
inline constexpr std::array kPlaces = {
    Place{"浙江省", "杭州市", {"西湖区", "滨江区", "余杭区"}, 30.27, 120.15},
    Place{"江苏省", "南京市", {"鼓楼区", "玄武区", "江宁区"}, 32.06, 118.79},
    Place{"广东省", "深圳市", {"南山区", "福田区", "宝安区"}, 22.54, 114.06},
    Place{"上海市", "上海市", {"浦东新区", "徐汇区", "闵行区"}, 31.23, 121.47},
    Place{"北京市", "北京市", {"朝阳区", "海淀区", "丰台区"}, 39.90, 116.40},
    Place{"四川省", "成都市", {"武侯区", "锦江区", "成华区"}, 30.57, 104.07},
};
inline constexpr std::array kStreets = {"文三路"sv,   "江南大道"sv, "中山路"sv, "人民路"sv,
                                        "科技园路"sv, "建设大街"sv, "解放路"sv, "长江路"sv};

inline constexpr std::array kCompanyNames = {"华信"sv, "恒通"sv, "远景"sv, "明达"sv, "安捷"sv,
                                             "金桥"sv, "瑞丰"sv, "东方"sv, "博源"sv, "新禾"sv,
                                             "天成"sv, "宏图"sv, "永泰"sv, "嘉和"sv};
inline constexpr std::array kIndustries = {"科技"sv,     "电气"sv,     "制冷设备"sv, "物业管理"sv,
                                           "医疗器械"sv, "餐饮管理"sv, "环保设备"sv, "连锁超市"sv};
inline constexpr std::array kCompanySuffixes = {"有限公司"sv, "股份有限公司"sv, "集团有限公司"sv};

inline constexpr std::array kProductNames = {"中央空调"sv,   "商用冰柜"sv,   "净水器"sv,
                                             "电梯控制柜"sv, "配电柜"sv,     "热水机组"sv,
                                             "新风系统"sv,   "激光打印机"sv, "冷库机组"sv};
inline constexpr std::array kProductTypes = {"空调设备"sv, "冷链设备"sv, "水处理设备"sv, "电梯"sv,
                                             "电气设备"sv};

inline constexpr std::array kPartNames = {"压缩机"sv,   "冷凝风扇"sv,  "滤芯"sv,     "控制主板"sv,
                                          "温控器"sv,   "膨胀阀"sv,    "传动皮带"sv, "密封圈"sv,
                                          "启动电容"sv, "温度传感器"sv};
inline constexpr std::array kPartTypes = {"配件"sv, "耗材"sv, "工具"sv};
inline constexpr std::array kUnits = {"个"sv, "套"sv, "件"sv, "米"sv, "支"sv};

// One entry holds an HTML line-break tag, so code that shows or compares descriptions meets markup
// as well as plain words.
inline constexpr std::array kTaskDescriptions = {
    "设备不制冷，需上门检修"sv,       "新设备安装调试"sv,          "季度例行保养"sv,
    "运行有异响，客户要求尽快处理"sv, "显示屏报错 E3，无法开机"sv, "更换滤芯并清洗"sv,
    "客户反馈漏水<br>请携带密封圈"sv, "年度巡检，检查电气线路"sv};
inline constexpr std::array kServiceTypes = {"安装"sv, "维修"sv, "保养"sv, "巡检"sv};
inline constexpr std::array kServiceContents = {"上门服务"sv, "远程支持"sv, "返厂维修"sv};
inline constexpr std::array kSources = {"手动创建"sv, "导入创建"sv, "计划任务创建"sv,
                                        "由事件创建"sv, "开放API"sv};
inline constexpr std::array kLevels = {"high"sv, "medium"sv, "low"sv};
// Ordered from best to worst, so the index doubles as a rank: 0 is very satisfied, 4 very
// dissatisfied.
inline constexpr std::array kDegrees = {"非常满意"sv, "满意"sv, "一般"sv, "不满意"sv,
                                        "非常不满意"sv};
inline constexpr std::array kTags = {"响应及时"sv, "技术专业"sv, "态度友好"sv, "现场整洁"sv};
inline constexpr std::array kDepartments = {"采购部"sv, "行政部"sv, "设备部"sv, "财务部"sv};

}  // namespace qor::sandbox::names
